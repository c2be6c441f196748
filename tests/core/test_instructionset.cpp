/*
 * Checks the HuC6280 instruction table and the help built on it. The opcodes, modes and lengths
 * are compared with an opcode map kept in this file. Cycle counts, the built-in and ca65 syntax,
 * and the changed flags are checked row by row, along with lookup that ignores letter case. The
 * anonymous-namespace helpers render the map and the table as the same "opcode mnemonic mode
 * bytes" lines, so the two sorted lists can be compared whole. The help text is checked for
 * agreement with the highlighter's mnemonics and directives, for column layout, for HTML escaping,
 * and for choosing an instruction or a directive by the word given.
 */
#include "core/asmhelp.h"
#include "core/asmsyntax.h"
#include "core/instructionset.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// The HuC6280 opcode map, row by row (high nibble), written apart from the table under test.
// "-" is an opcode the processor does not have.
const char *const opcodeMap[16] = {
    "brk imp|ora (zp,x)|sxy imp|st0 imm|tsb zp|ora zp|asl zp|rmb0 zp|php imp|ora imm|asl acc|-|tsb abs|ora abs|asl abs|bbr0 zp,rel",
    "bpl rel|ora (zp),y|ora (zp)|st1 imm|trb zp|ora zp,x|asl zp,x|rmb1 zp|clc imp|ora abs,y|inc acc|-|trb abs|ora abs,x|asl abs,x|bbr1 zp,rel",
    "jsr abs|and (zp,x)|sax imp|st2 imm|bit zp|and zp|rol zp|rmb2 zp|plp imp|and imm|rol acc|-|bit abs|and abs|rol abs|bbr2 zp,rel",
    "bmi rel|and (zp),y|and (zp)|-|bit zp,x|and zp,x|rol zp,x|rmb3 zp|sec imp|and abs,y|dec acc|-|bit abs,x|and abs,x|rol abs,x|bbr3 zp,rel",
    "rti imp|eor (zp,x)|say imp|tma imm|bsr rel|eor zp|lsr zp|rmb4 zp|pha imp|eor imm|lsr acc|-|jmp abs|eor abs|lsr abs|bbr4 zp,rel",
    "bvc rel|eor (zp),y|eor (zp)|tam imm|csl imp|eor zp,x|lsr zp,x|rmb5 zp|cli imp|eor abs,y|phy imp|-|-|eor abs,x|lsr abs,x|bbr5 zp,rel",
    "rts imp|adc (zp,x)|cla imp|-|stz zp|adc zp|ror zp|rmb6 zp|pla imp|adc imm|ror acc|-|jmp (abs)|adc abs|ror abs|bbr6 zp,rel",
    "bvs rel|adc (zp),y|adc (zp)|tii blk|stz zp,x|adc zp,x|ror zp,x|rmb7 zp|sei imp|adc abs,y|ply imp|-|jmp (abs,x)|adc abs,x|ror abs,x|bbr7 zp,rel",
    "bra rel|sta (zp,x)|clx imp|tst #,zp|sty zp|sta zp|stx zp|smb0 zp|dey imp|bit imm|txa imp|-|sty abs|sta abs|stx abs|bbs0 zp,rel",
    "bcc rel|sta (zp),y|sta (zp)|tst #,abs|sty zp,x|sta zp,x|stx zp,y|smb1 zp|tya imp|sta abs,y|txs imp|-|stz abs|sta abs,x|stz abs,x|bbs1 zp,rel",
    "ldy imm|lda (zp,x)|ldx imm|tst #,zp,x|ldy zp|lda zp|ldx zp|smb2 zp|tay imp|lda imm|tax imp|-|ldy abs|lda abs|ldx abs|bbs2 zp,rel",
    "bcs rel|lda (zp),y|lda (zp)|tst #,abs,x|ldy zp,x|lda zp,x|ldx zp,y|smb3 zp|clv imp|lda abs,y|tsx imp|-|ldy abs,x|lda abs,x|ldx abs,y|bbs3 zp,rel",
    "cpy imm|cmp (zp,x)|cly imp|tdd blk|cpy zp|cmp zp|dec zp|smb4 zp|iny imp|cmp imm|dex imp|-|cpy abs|cmp abs|dec abs|bbs4 zp,rel",
    "bne rel|cmp (zp),y|cmp (zp)|tin blk|csh imp|cmp zp,x|dec zp,x|smb5 zp|cld imp|cmp abs,y|phx imp|-|-|cmp abs,x|dec abs,x|bbs5 zp,rel",
    "cpx imm|sbc (zp,x)|-|tia blk|cpx zp|sbc zp|inc zp|smb6 zp|inx imp|sbc imm|nop imp|-|cpx abs|sbc abs|inc abs|bbs6 zp,rel",
    "beq rel|sbc (zp),y|sbc (zp)|tai blk|set imp|sbc zp,x|inc zp,x|smb7 zp|sed imp|sbc abs,y|plx imp|-|-|sbc abs,x|inc abs,x|bbs7 zp,rel",
};

// The map's name of each mode, and the bytes an instruction in that mode takes.
struct ModeName
{
    AddressingMode mode;
    // Must equal the mode text after the mnemonic in opcodeMap, such as "(zp),y" or "#,abs,x",
    // because modeName and bytesOf match on it exactly.
    const char *name;
    // The whole instruction length, opcode byte included: "abs" is 3 (opcode plus a two-byte
    // address), "#,abs,x" is 4 with the mask byte, and "blk" is 7 for three two-byte operands.
    int bytes;
};

// Lists each mode once, so the first match found by modeName and bytesOf is the only one.
constexpr ModeName modeNames[] = {
    {AddressingMode::Implied, "imp", 1},          {AddressingMode::Accumulator, "acc", 1},
    {AddressingMode::Immediate, "imm", 2},        {AddressingMode::ZeroPage, "zp", 2},
    {AddressingMode::ZeroPageX, "zp,x", 2},       {AddressingMode::ZeroPageY, "zp,y", 2},
    {AddressingMode::ZeroPageIndirect, "(zp)", 2}, {AddressingMode::ZeroPageIndirectX, "(zp,x)", 2},
    {AddressingMode::ZeroPageIndirectY, "(zp),y", 2}, {AddressingMode::Absolute, "abs", 3},
    {AddressingMode::AbsoluteX, "abs,x", 3},      {AddressingMode::AbsoluteY, "abs,y", 3},
    {AddressingMode::AbsoluteIndirect, "(abs)", 3}, {AddressingMode::AbsoluteIndirectX, "(abs,x)", 3},
    {AddressingMode::Relative, "rel", 2},         {AddressingMode::ZeroPageRelative, "zp,rel", 3},
    {AddressingMode::ImmediateZeroPage, "#,zp", 3}, {AddressingMode::ImmediateZeroPageX, "#,zp,x", 3},
    {AddressingMode::ImmediateAbsolute, "#,abs", 4}, {AddressingMode::ImmediateAbsoluteX, "#,abs,x", 4},
    {AddressingMode::BlockMove, "blk", 7},
};

// Turns a table mode back into its map name; a mode absent from modeNames prints as "?", which no
// expected line holds, so the comparison fails.
QString modeName(AddressingMode mode)
{
    for (const ModeName &name : modeNames)
        if (name.mode == mode)
            return QString::fromLatin1(name.name);
    return QStringLiteral("?");
}

// Gives the length for a map mode name, or -1 for a name not in modeNames, which
// matchesTheOpcodeMap rejects with the bad name as its message.
int bytesOf(const QString &name)
{
    for (const ModeName &mode : modeNames)
        if (name == QLatin1String(mode.name))
            return mode.bytes;
    return -1;
}

QString opcodeLine(int opcode, const QString &mnemonic, const QString &mode, int bytes)
{
    // The opcode is two lowercase hex digits, zero-padded, so opcodeLine(0xA9, "lda", "imm", 2)
    // gives "a9 lda imm 2"; with the fixed width in front, a plain string sort puts lines in
    // opcode order.
    return QStringLiteral("%1 %2 %3 %4").arg(opcode, 2, 16, QLatin1Char('0')).arg(mnemonic, mode).arg(bytes);
}

// Finds the form with this opcode among one mnemonic's forms, or returns nullptr, which callers
// catch with QVERIFY before dereferencing.
const AddressingForm *formWithOpcode(const Instruction &instruction, int opcode)
{
    for (const AddressingForm &form : instruction.forms)
        if (form.opcode == opcode)
            return &form;
    return nullptr;
}
} // namespace

class TestInstructionSet : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheOpcodeMap();
    void cycles_data();
    void cycles();
    void syntax_data();
    void syntax();
    void flags_data();
    void flags();
    void lookupIgnoresLetterCase();
    void sameMnemonicsAsTheHighlighter();
    void everyDirectiveHasALine();
    void plainHelp();
    void richHelpEscapesOperands();
    void helpChoosesInstructionOrDirective_data();
    void helpChoosesInstructionOrDirective();
};

// Each mnemonic's set of modes and opcodes, and each form's length, as the map has them.
void TestInstructionSet::matchesTheOpcodeMap()
{
    QStringList expected;
    for (int row = 0; row < 16; ++row) {
        const QStringList cells = QString::fromLatin1(opcodeMap[row]).split(u'|');
        // A row with a stray or missing '|' would shift every later opcode, so the map itself is
        // checked first.
        QCOMPARE(cells.size(), 16);
        for (int column = 0; column < 16; ++column) {
            if (cells.at(column) == QLatin1String("-"))
                continue;
            // A cell is "mnemonic mode"; section(' ', 1) keeps everything after the first space,
            // which is the whole mode since no mode here holds a space.
            const QString mnemonic = cells.at(column).section(u' ', 0, 0);
            const QString mode = cells.at(column).section(u' ', 1);
            QVERIFY2(bytesOf(mode) > 0, qPrintable(mode));
            // A cell's place is its opcode: row 7, column 3 ("tii blk") is 0x73. Rows and columns
            // run upward, so expected is already in opcode order.
            expected << opcodeLine(row * 16 + column, mnemonic, mode, bytesOf(mode));
        }
    }
    QStringList actual;
    for (const Instruction &instruction : instructionSet())
        for (const AddressingForm &form : instruction.forms)
            actual << opcodeLine(form.opcode, instruction.mnemonic, modeName(form.mode), form.bytes);
    // The table is not kept in opcode order, so only its sorted lines can match. A form the map
    // marks "-", a duplicate or a wrong length shows up as an extra or changed line.
    actual.sort();
    QCOMPARE(actual, expected);
}

void TestInstructionSet::cycles_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("cycles");

    // Where the HuC6280 differs from the 65C02: memory takes a cycle more, calls more still.
    QTest::newRow("lda #") << "lda" << 0xA9 << 2;
    QTest::newRow("lda zp") << "lda" << 0xA5 << 4;
    QTest::newRow("lda [zp],y") << "lda" << 0xB1 << 7;
    QTest::newRow("sta abs,x") << "sta" << 0x9D << 5;
    QTest::newRow("inc abs,x") << "inc" << 0xFE << 7;
    QTest::newRow("asl a") << "asl" << 0x0A << 2;
    QTest::newRow("jsr") << "jsr" << 0x20 << 7;
    QTest::newRow("jmp [abs,x]") << "jmp" << 0x7C << 7;
    QTest::newRow("brk") << "brk" << 0x00 << 8;
    QTest::newRow("pla") << "pla" << 0x68 << 4;
    QTest::newRow("bra") << "bra" << 0x80 << 4;
    // Branch rows give the count for a branch not taken, which is the figure the table holds.
    QTest::newRow("bne, not taken") << "bne" << 0xD0 << 2;
    QTest::newRow("rmb7") << "rmb7" << 0x77 << 7;
    QTest::newRow("bbs3, not taken") << "bbs3" << 0xBF << 6;
    // The HuC6280's own
    QTest::newRow("tii, before the bytes") << "tii" << 0x73 << 17;
    QTest::newRow("tst #,abs,x") << "tst" << 0xB3 << 8;
    QTest::newRow("tst #,zp") << "tst" << 0x83 << 7;
    QTest::newRow("tam") << "tam" << 0x53 << 5;
    QTest::newRow("tma") << "tma" << 0x43 << 4;
    QTest::newRow("bsr") << "bsr" << 0x44 << 8;
    QTest::newRow("st0") << "st0" << 0x03 << 4;
    QTest::newRow("csh") << "csh" << 0xD4 << 3;
    QTest::newRow("sxy") << "sxy" << 0x02 << 3;
    QTest::newRow("cla") << "cla" << 0x62 << 2;
}

void TestInstructionSet::cycles()
{
    QFETCH(QString, mnemonic);
    QFETCH(int, opcode);
    QFETCH(int, cycles);
    // The lookup goes by mnemonic and then by opcode, since one mnemonic has a form per mode and
    // each form carries its own cycles.
    const Instruction *instruction = findInstruction(mnemonic);
    QVERIFY(instruction);
    const AddressingForm *form = formWithOpcode(*instruction, opcode);
    QVERIFY(form);
    QCOMPARE(form->cycles, cycles);
}

// syntax is the built-in assembler's form, with square brackets for indirection and '<' to force
// zero page. ca65Syntax uses parentheses and no '<': for 0xB1, "lda [$zp],y" against "lda
// ($zp),y".
void TestInstructionSet::syntax_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("ca65Syntax");

    QTest::newRow("immediate") << "lda" << 0xA9 << "lda #$nn" << "lda #$nn";
    QTest::newRow("zero page") << "lda" << 0xA5 << "lda <$zp" << "lda $zp";
    QTest::newRow("absolute indexed") << "lda" << 0xBD << "lda $hhhh,x" << "lda $hhhh,x";
    QTest::newRow("indirect indexed") << "lda" << 0xB1 << "lda [$zp],y" << "lda ($zp),y";
    QTest::newRow("indexed indirect") << "sbc" << 0xE1 << "sbc [$zp,x]" << "sbc ($zp,x)";
    QTest::newRow("absolute indexed indirect") << "jmp" << 0x7C << "jmp [$hhhh,x]" << "jmp ($hhhh,x)";
    QTest::newRow("accumulator") << "rol" << 0x2A << "rol a" << "rol a";
    QTest::newRow("implied") << "rts" << 0x60 << "rts" << "rts";
    QTest::newRow("relative") << "beq" << 0xF0 << "beq label" << "beq label";
    QTest::newRow("bit branch") << "bbr0" << 0x0F << "bbr0 <$zp,label" << "bbr0 $zp,label";
    QTest::newRow("test with mask") << "tst" << 0xA3 << "tst #$nn,<$zp,x" << "tst #$nn,$zp,x";
    QTest::newRow("block move") << "tai" << 0xF3 << "tai $ssss,$dddd,$llll" << "tai $ssss,$dddd,$llll";
    QTest::newRow("mapping mask") << "tam" << 0x53 << "tam #$nn" << "tam #$nn";
}

void TestInstructionSet::syntax()
{
    QFETCH(QString, mnemonic);
    QFETCH(int, opcode);
    QFETCH(QString, syntax);
    QFETCH(QString, ca65Syntax);
    const Instruction *instruction = findInstruction(mnemonic);
    QVERIFY(instruction);
    const AddressingForm *form = formWithOpcode(*instruction, opcode);
    QVERIFY(form);
    QCOMPARE(form->syntax, syntax);
    QCOMPARE(form->ca65Syntax, ca65Syntax);
}

// flags is a space-separated string in the fixed order N V T D I Z C, as the plp row shows, and is
// empty when nothing changes.
void TestInstructionSet::flags_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("flags");

    QTest::newRow("adc") << "adc" << "N V Z C";
    QTest::newRow("sbc") << "sbc" << "N V Z C";
    QTest::newRow("lda") << "lda" << "N Z";
    QTest::newRow("sta") << "sta" << "";
    QTest::newRow("cmp") << "cmp" << "N Z C";
    QTest::newRow("bit") << "bit" << "N V Z";
    QTest::newRow("tsb") << "tsb" << "N V Z";
    QTest::newRow("tst") << "tst" << "N V Z";
    QTest::newRow("lsr") << "lsr" << "N Z C";
    QTest::newRow("plp") << "plp" << "N V T D I Z C";
    QTest::newRow("set") << "set" << "T";
    // lda changes N and Z, so loading zero with lda alters flags where cla leaves them alone.
    QTest::newRow("cla, unlike lda #0") << "cla" << "";
    QTest::newRow("sax") << "sax" << "";
    QTest::newRow("txs") << "txs" << "";
    QTest::newRow("tax") << "tax" << "N Z";
    QTest::newRow("clv") << "clv" << "V";
    QTest::newRow("brk") << "brk" << "B D I";
}

void TestInstructionSet::flags()
{
    QFETCH(QString, mnemonic);
    QFETCH(QString, flags);
    const Instruction *instruction = findInstruction(mnemonic);
    QVERIFY(instruction);
    QCOMPARE(instruction->flags, flags);
}

void TestInstructionSet::lookupIgnoresLetterCase()
{
    // findInstruction ignores letter case and returns the same entry, whose mnemonic is stored in
    // lowercase. It gives nullptr for names outside the set, for a leading dot and for an empty
    // word.
    QVERIFY(findInstruction(u"LDA"));
    QCOMPARE(findInstruction(u"LDA"), findInstruction(u"lda"));
    QCOMPARE(findInstruction(u"Tam")->mnemonic, QStringLiteral("tam"));
    QCOMPARE(findInstruction(u"BBR7")->mnemonic, QStringLiteral("bbr7"));
    QVERIFY(!findInstruction(u"bbr8"));
    QVERIFY(!findInstruction(u".lda"));
    QVERIFY(!findInstruction(u"wai")); // a 65C02 instruction the HuC6280 lacks
    QVERIFY(!findInstruction(u""));
}

// Help and completion offer what the highlighter colours as an instruction, and no more.
void TestInstructionSet::sameMnemonicsAsTheHighlighter()
{
    // Comparing lists rather than sets also requires instructionSet() to run in the same order as
    // asmMnemonics().
    QStringList highlighted;
    for (std::string_view mnemonic : asmMnemonics())
        highlighted << QString::fromLatin1(mnemonic.data(), qsizetype(mnemonic.size()));
    QStringList described;
    for (const Instruction &instruction : instructionSet())
        described << instruction.mnemonic;
    QCOMPARE(described, highlighted);
    // Each entry also needs a summary, which becomes the first line of its help, as plainHelp
    // shows.
    for (const Instruction &instruction : instructionSet())
        QVERIFY2(!instruction.summary.isEmpty(), qPrintable(instruction.mnemonic));
}

void TestInstructionSet::everyDirectiveHasALine()
{
    for (std::string_view directive : asmDirectives()) {
        const QString name = QString::fromLatin1(directive.data(), qsizetype(directive.size()));
        QVERIFY2(!directiveSummary(name).isEmpty(), qPrintable(name));
    }
    // Directive lookup ignores letter case and the leading dot; a mnemonic or a lone dot has no
    // summary.
    QCOMPARE(directiveSummary(u".INCLUDE"), directiveSummary(u"include"));
    QVERIFY(directiveSummary(u"lda").isEmpty());
    QVERIFY(directiveSummary(u".").isEmpty());
}

void TestInstructionSet::plainHelp()
{
    // The lookup ignores case but the title is upper-cased. lines.value() yields an empty string
    // past the end, so a short text fails a comparison instead of reading out of range.
    const QStringList lines = asmHelpText(u"Lda", HelpFormat::PlainText).split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("LDA: Load A from memory"));
    QCOMPARE(lines.value(1), QStringLiteral("Flags changed: N Z"));
    QVERIFY(lines.value(2).contains(QRegularExpression(QStringLiteral("^Syntax\\s+ca65\\s+Opcode\\s+Bytes\\s+Cycles$"))));
    // Columns are padded with spaces and hold the built-in syntax, the ca65 syntax, the opcode as
    // "$" and upper-case hex, the length, then the cycles.
    QVERIFY(lines.contains(QStringLiteral("lda [$zp],y  lda ($zp),y  $B1     2      7")));
    // There are three header lines (title, flags, column heads) and one line per form, with
    // nothing after them for lda.
    QCOMPARE(lines.size(), 3 + findInstruction(u"lda")->forms.size());
    // The columns line up in a fixed-pitch font.
    const int opcodeColumn = lines.value(2).indexOf(QStringLiteral("Opcode"));
    for (int i = 3; i < lines.size(); ++i)
        QCOMPARE(lines.at(i).mid(opcodeColumn - 1, 2), QStringLiteral(" $"));

    // Without a difference between the assemblers there is no ca65 column; a note on timing
    // closes the help when there is one.
    const QString tii = asmHelpText(u"tii", HelpFormat::PlainText);
    QVERIFY(!tii.contains(QStringLiteral("ca65")));
    QVERIFY(tii.contains(QStringLiteral("Flags changed: none")));
    QVERIFY(tii.endsWith(QStringLiteral("Timing: +6 cycles for each byte moved; interrupts wait until it ends")));
}

void TestInstructionSet::richHelpEscapesOperands()
{
    // The '<' that forces zero page is escaped to &lt; inside <code>, with no raw "<$zp" left, and
    // each opcode sits in its table cell as "$" and upper-case hex.
    const QString html = asmHelpText(u"lda", HelpFormat::RichText);
    QVERIFY(html.contains(QStringLiteral("<code>lda &lt;$zp</code>")));
    QVERIFY(!html.contains(QStringLiteral("<$zp")));
    QVERIFY(html.contains(QStringLiteral("<td><code>$A5</code></td>")));
}

// A leading dot asks only for a directive. A bare word is first an instruction ("set"), and
// otherwise a directive with a dot added ("DB" gives ".db"). A word that is neither, or a dotted
// mnemonic, gives empty help.
void TestInstructionSet::helpChoosesInstructionOrDirective_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("mnemonic") << "TAM" << "TAM: Copy A into the mapping registers that the bit mask selects";
    QTest::newRow("set is the instruction") << "set" << "SET: Set T: the next ADC, AND, EOR or ORA works on the zero-page byte at X instead of A";
    QTest::newRow(".set is the directive") << ".set" << ".set: Give a symbol a value that may change later";
    QTest::newRow("directive") << ".include" << ".include: Include another source file here";
    QTest::newRow("directive without its dot") << "DB" << ".db: Emit bytes";
    QTest::newRow("unknown word") << "player_x" << "";
    QTest::newRow("dotted mnemonic") << ".lda" << "";
}

void TestInstructionSet::helpChoosesInstructionOrDirective()
{
    QFETCH(QString, word);
    QFETCH(QString, firstLine);
    // Only the first line is compared; section() on empty help yields an empty string, which
    // matches the rows that expect nothing.
    QCOMPARE(asmHelpText(word, HelpFormat::PlainText).section(u'\n', 0, 0), firstLine);
}

QTEST_GUILESS_MAIN(TestInstructionSet)
#include "test_instructionset.moc"
