/*
 * Checks scanSymbols on HuC6280 assembly and C text. Each data row pairs a source with the symbols
 * expected in document order, written as "Kind name line:column" by describe. verifyPlaces then
 * confirms that every symbol's byte position holds its name and agrees with its line and column
 * under LF, CR and CR LF endings. Separate slots check the include list and its match with the
 * Include symbols, check that no language yields nothing, and time deep brace nesting with many
 * #if/#else blocks to show the scan grows linearly.
 */
#include "core/symbolscanner.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// Spells each SymbolKind as its enumerator name, so a failing comparison prints readable rows. A
// value that is not in the switch prints as "?".
QString kindName(SymbolKind kind)
{
    switch (kind) {
    case SymbolKind::Label: return QStringLiteral("Label");
    case SymbolKind::LocalLabel: return QStringLiteral("LocalLabel");
    case SymbolKind::Procedure: return QStringLiteral("Procedure");
    case SymbolKind::Macro: return QStringLiteral("Macro");
    case SymbolKind::Constant: return QStringLiteral("Constant");
    case SymbolKind::Function: return QStringLiteral("Function");
    case SymbolKind::FunctionDeclaration: return QStringLiteral("FunctionDeclaration");
    case SymbolKind::Variable: return QStringLiteral("Variable");
    case SymbolKind::VariableDeclaration: return QStringLiteral("VariableDeclaration");
    case SymbolKind::Define: return QStringLiteral("Define");
    case SymbolKind::StructTag: return QStringLiteral("StructTag");
    case SymbolKind::UnionTag: return QStringLiteral("UnionTag");
    case SymbolKind::EnumTag: return QStringLiteral("EnumTag");
    case SymbolKind::Enumerator: return QStringLiteral("Enumerator");
    case SymbolKind::Typedef: return QStringLiteral("Typedef");
    case SymbolKind::Include: return QStringLiteral("Include");
    }
    return QStringLiteral("?");
}

// "Kind name line:column" for each symbol: easy to read in a table.
QStringList describe(const SymbolScan &scan)
{
    QStringList lines;
    for (const Symbol &symbol : scan.symbols)
        lines << QStringLiteral("%1 %2 %3:%4")
                     .arg(kindName(symbol.kind), QString::fromUtf8(symbol.name))
                     .arg(symbol.line)
                     .arg(symbol.column);
    return lines;
}

// Each symbol's name is where its position says, on the line and column it claims: the
// editor jumps by position, the symbol list shows line and column.
void verifyPlaces(const QByteArray &text, const SymbolScan &scan)
{
    for (const Symbol &symbol : scan.symbols) {
        QVERIFY(!symbol.name.isEmpty());
        // position is a byte offset into text, so the name's bytes must start exactly there.
        QCOMPARE(text.mid(symbol.position, symbol.name.size()), symbol.name);
        int line = 1;
        int lineStart = 0;
        for (int i = 0; i < symbol.position; ++i) {
            // The i + 1 == text.size() test lets a CR at the very end count as a line end without
            // reading past the array.
            if (text.at(i) == '\n' || (text.at(i) == '\r' && (i + 1 == text.size() || text.at(i + 1) != '\n'))) {
                ++line;
                lineStart = i + 1;
            }
        }
        QCOMPARE(symbol.line, line);
        // Columns are 1-based byte offsets from the line start. "  loop:" has position 2 and
        // column 3, and a multi-byte character counts once per byte.
        QCOMPARE(symbol.column, symbol.position - lineStart + 1);
    }
}
} // namespace

class TestSymbolScanner : public QObject
{
    Q_OBJECT

private slots:
    void assembly_data();
    void assembly();
    void c_data();
    void c();
    void includes_data();
    void includes();
    void noLanguageNoSymbols();
    void hostileNestingStaysLinear();
};

void TestSymbolScanner::assembly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    // Labels, both assemblers
    QTest::newRow("label with colon") << QByteArray("start:\n  lda #1\n") << QStringList{"Label start 1:1"};
    // A word without a colon is a label only in column 0.
    QTest::newRow("label without colon in column 0")
        << QByteArray("start\tlda #1\nvsync_wait\n") << QStringList{"Label start 1:1", "Label vsync_wait 2:1"};
    QTest::newRow("indented label with colon, instruction after")
        << QByteArray("  loop: dex\n  bne loop\n") << QStringList{"Label loop 1:3"};
    // Indented and without a colon, a word is taken as a macro in use, not as a definition.
    QTest::newRow("indented word without colon is a macro in use")
        << QByteArray("  mymacro 1, 2\n\tpushw $2000\n") << QStringList{};
    // Mnemonics are recognised in any case (RTS, Tam), so in column 0 they are never labels.
    QTest::newRow("mnemonics in column 0 are no labels")
        << QByteArray("lda #1\nRTS\nbbr0 <$20,skip\nTam #2\nset\n") << QStringList{};
    QTest::newRow("directives in column 0 are no labels")
        << QByteArray(".org $e000\ndb 1,2\n.byte 3\nbank 2\n.ENDP\n") << QStringList{};
    // A trailing colon makes a label even of a mnemonic's name.
    QTest::newRow("a mnemonic with a colon is a label")
        << QByteArray("inc: rts\n") << QStringList{"Label inc 1:1"};
    // A leading '.' or '@' marks a local label, with or without a colon and at any indent; the
    // same names used as operands are not reported.
    QTest::newRow("local labels")
        << QByteArray(".loop: dex\n.next\n@wait: bne @wait\n  .inner: nop\n  bne .loop\n")
        << QStringList{"LocalLabel .loop 1:1", "LocalLabel .next 2:1", "LocalLabel @wait 3:1",
                       "LocalLabel .inner 4:3"};
    QTest::newRow("ca65 label assignment") << QByteArray("ptr := $20\n") << QStringList{"Label ptr 1:1"};
    // café is five bytes in UTF-8, and the position and column stay byte counts.
    QTest::newRow("non-ASCII label") << QByteArray("caf\xc3\xa9:\n") << QStringList{"Label caf\u00e9 1:1"};

    // Constants
    QTest::newRow("constants")
        << QByteArray("SCREEN = $2000\nWIDTH equ 32\nHEIGHT .EQU 28\ncount .set 0\n  indented = 5\n"
                      "VAL .rs 2\n")
        << QStringList{"Constant SCREEN 1:1", "Constant WIDTH 2:1", "Constant HEIGHT 3:1",
                       "Constant count 4:1", "Constant indented 5:3", "Constant VAL 6:1"};
    // With '=' after it, even a directive's name is a constant definition.
    QTest::newRow("a directive's name as a constant")
        << QByteArray("page = 3\n  data = 4\n") << QStringList{"Constant page 1:1", "Constant data 2:3"};
    // '==' is a comparison, not an assignment, so nothing is defined.
    QTest::newRow("comparison is no definition") << QByteArray("  .if x == 3\n") << QStringList{};
    // A Define points at its name, not at the directive: ".define " is eight bytes, so SPRITES is
    // at column 9.
    QTest::newRow(".define") << QByteArray(".define SPRITES 64\n  .define MAX(a) a\n")
                             << QStringList{"Define SPRITES 1:9", "Define MAX 2:11"};
    QTest::newRow("PC Engine assembler function") << QByteArray("double .func \\1*2\n")
                                                  << QStringList{"Function double 1:1"};

    // Macros and procedures
    QTest::newRow("macro, PC Engine assembler")
        << QByteArray("pushw .macro\n  lda LOW_BYTE \\1\n  pha\n  .endm\n") << QStringList{"Macro pushw 1:1"};
    QTest::newRow("macro with a colon") << QByteArray("wait: macro\n  endm\n") << QStringList{"Macro wait 1:1"};
    // For ca65 the macro's name follows .macro or .mac, and its parameters are not symbols.
    QTest::newRow("macro with parameters, ca65")
        << QByteArray(".macro add16 dest, src\n  clc\n.endmacro\n  .mac  inc16 addr\n")
        << QStringList{"Macro add16 1:8", "Macro inc16 4:9"};
    QTest::newRow("procedures")
        << QByteArray(".proc main\n  rts\n.endproc\n  .proc irq\n  .endp\n")
        << QStringList{"Procedure main 1:7", "Procedure irq 4:9"};

    // ca65 blocks
    QTest::newRow("struct members are no labels, enumerators are symbols")
        << QByteArray(".struct Point\nxpos .word\n  ypos .word\n.endstruct\n.enum Color\n  RED\n"
                      "  GREEN = 2\n; comment\n.endenum\nafter:\n")
        << QStringList{"StructTag Point 1:9", "EnumTag Color 5:7", "Enumerator RED 6:3",
                       "Enumerator GREEN 7:3", "Label after 10:1"};

    // Never a symbol
    QTest::newRow("comments and strings")
        << QByteArray("; start:\n  .db \"label:\", 0 ; x:\n  lda #';'\n\"quoted:\"\nreal: ; fake:\n")
        << QStringList{"Label real 5:1"};
    // Anonymous labels (":", ":+"), scope operators "::" and colons inside operands are never
    // labels.
    QTest::newRow("':' inside an operand")
        << QByteArray("  jmp :+\n  lda Scope::value\n:\n  bne :-\nScope::x = 1\n  lda #<table:2\n")
        << QStringList{};
    // The explicit length 10 keeps the NUL bytes in the array, and only the label before the first
    // NUL is expected.
    QTest::newRow("NUL bytes") << QByteArray("a:\0b:\n\0c:\n", 10) << QStringList{"Label a 1:1"};

    // Line ends
    QTest::newRow("CR only") << QByteArray("a:\rb:\r\rc = 1") << QStringList{"Label a 1:1", "Label b 2:1", "Constant c 4:1"};
    QTest::newRow("CR LF") << QByteArray("a:\r\nb:\r\n") << QStringList{"Label a 1:1", "Label b 2:1"};
    QTest::newRow("mixed") << QByteArray("a:\r\nb:\rc:\nd:") << QStringList{"Label a 1:1", "Label b 2:1", "Label c 3:1", "Label d 4:1"};
}

void TestSymbolScanner::assembly()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const SymbolScan scan = scanSymbols(text, SourceLanguage::HuC6280Assembly);
    QCOMPARE(describe(scan), expected);
    verifyPlaces(text, scan);
}

void TestSymbolScanner::c_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("definition and prototype")
        << QByteArray("int add(int a, int b);\nint add(int a, int b)\n{\n  int local = a;\n  return local + b;\n}\n")
        << QStringList{"FunctionDeclaration add 1:5", "Function add 2:5"};
    // A definition without a return type is still a Function, starting at column 1.
    QTest::newRow("definition without a type, as HuC samples write main")
        << QByteArray("main()\n{\n  int i;\n}\n") << QStringList{"Function main 1:1"};
    QTest::newRow("globals")
        << QByteArray("int count;\nstatic unsigned char map[32][32];\nconst char *names[] = { \"a\", \"b\" }, *last;\n"
                      "int a = 1, b, c[2];\nextern int shared;\nextern int given = 3;\n")
        << QStringList{"Variable count 1:5", "Variable map 2:22", "Variable names 3:13", "Variable last 3:38",
                       "Variable a 4:5", "Variable b 4:12", "Variable c 4:15",
                       "VariableDeclaration shared 5:12", "Variable given 6:12"};
    QTest::newRow("nothing from inside a function body")
        << QByteArray("void f(void)\n{\n  int x;\n  static int y;\n  struct s { int a; } z;\n  enum { LOCAL };\n"
                      "  { int nested; }\n  if (x) { y = 1; }\n}\nint after;\n")
        << QStringList{"Function f 1:6", "Variable after 10:5"};
    QTest::newRow("braces hidden in a body")
        << QByteArray("void f(void)\n{\n  puts(\"}\"); /* } */ // }\n  c = '}';\n#if A\n  if (x) {\n#else\n"
                      "  if (y) {\n#endif\n  }\n}\nint after;\n")
        << QStringList{"Function f 1:6", "Variable after 12:5"};
    QTest::newRow("defines")
        << QByteArray("#define WIDTH 32\n#  define MAX(a, b) ((a) > (b) ? (a) : (b))\n#define LONG \\\n   1 + \\\n   2\n"
                      "int x;\n")
        << QStringList{"Define WIDTH 1:9", "Define MAX 2:11", "Define LONG 3:9", "Variable x 6:5"};
    QTest::newRow("in document order, with a #define inside a definition")
        << QByteArray("int f(void)\n#define INSIDE 1\n{\n}\n")
        << QStringList{"Function f 1:5", "Define INSIDE 2:9"};
    QTest::newRow("tags, enumerators, typedefs")
        << QByteArray("struct point { int x, y; };\nunion u { int i; char c; } value;\n"
                      "enum color { RED, GREEN = (1 << 2), BLUE = f(1, 2), };\n"
                      "typedef struct { int w; } size2, *psize;\ntypedef unsigned char u8;\n"
                      "typedef void (*handler)(int);\nu8 byte;\n")
        << QStringList{"StructTag point 1:8", "UnionTag u 2:7", "Variable value 2:28", "EnumTag color 3:6",
                       "Enumerator RED 3:14", "Enumerator GREEN 3:19", "Enumerator BLUE 3:37",
                       "Typedef size2 4:27", "Typedef psize 4:35", "Typedef u8 5:23", "Typedef handler 6:16",
                       "Variable byte 7:4"};
    QTest::newRow("tags nested in a struct, members not")
        << QByteArray("struct outer {\n  struct inner { int a; } in;\n  enum { ONE, TWO } e;\n  int plain;\n};\n")
        << QStringList{"StructTag outer 1:8", "StructTag inner 2:10", "Enumerator ONE 3:10", "Enumerator TWO 3:15"};
    QTest::newRow("a struct used, not defined")
        << QByteArray("struct point origin(void) { return o; }\nstruct point *p;\nstruct later;\n")
        << QStringList{"Function origin 1:14", "Variable p 2:15"};
    QTest::newRow("function pointers")
        << QByteArray("void (*callback)(int) = 0;\nint (*table[4])(void);\nint (*lookup(int key))(void) { return 0; }\n")
        << QStringList{"Variable callback 1:8", "Variable table 2:7", "Function lookup 3:7"};
    QTest::newRow("comments, strings and characters")
        << QByteArray("/* int hidden; */\n// int hidden2; \\\nint hidden3;\nchar *s = \"int fake; {\";\n"
                      "char c = '{';\nchar q = '\\'';\nint real;\n")
        << QStringList{"Variable s 4:7", "Variable c 5:6", "Variable q 6:6", "Variable real 7:5"};
    QTest::newRow("block comment across lines") << QByteArray("/*\n{\n*/int x;\n") << QStringList{"Variable x 3:7"};
    QTest::newRow("#if branches with split braces")
        << QByteArray("#ifdef A\nint f(int a) {\n#else\nint f(long a) {\n#endif\n  return 0;\n}\nint after;\n")
        << QStringList{"Function f 2:5", "Function f 4:5", "Variable after 8:5"};
    QTest::newRow("extern \"C\" keeps file scope")
        << QByteArray("#ifdef __cplusplus\nextern \"C\" {\n#endif\nint api(void);\n#ifdef __cplusplus\n}\n#endif\n"
                      "int after;\n")
        << QStringList{"FunctionDeclaration api 4:5", "Variable after 8:5"};
    QTest::newRow("cc65 keywords and attributes")
        << QByteArray("void __fastcall__ poke(unsigned addr, unsigned char v);\nint unused __attribute__((unused));\n"
                      "static __attribute__((section(\"x\"))) int placed;\n")
        << QStringList{"FunctionDeclaration poke 1:19", "Variable unused 2:5", "Variable placed 3:42"};
    QTest::newRow("a macro call is no declaration")
        << QByteArray("DECLARE(x);\nint y;\n") << QStringList{"Variable y 2:5"};
    QTest::newRow("CR only")
        << QByteArray("int a;\r\rint b(void)\r{\r  int c;\r}\r") << QStringList{"Variable a 1:5", "Function b 3:5"};
    QTest::newRow("HuC inline assembler")
        << QByteArray("#asm\nlabel: lda #1 ; {\n#endasm\nint x;\n") << QStringList{"Variable x 4:5"};
    QTest::newRow("HuC data includes")
        << QByteArray("#incchr(font, \"font.pcx\", 0, 0, 32, 4)\n#incpal(pal, \"font.pcx\")\n")
        << QStringList{"Variable font 1:9", "Include font.pcx 1:16", "Variable pal 2:9", "Include font.pcx 2:15"};
    QTest::newRow("includes") << QByteArray("#include \"game.h\"\n#include <huc.h>\n#include FILE\n")
                              << QStringList{"Include game.h 1:11", "Include huc.h 2:11"};
}

void TestSymbolScanner::c()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const SymbolScan scan = scanSymbols(text, SourceLanguage::C);
    QCOMPARE(describe(scan), expected);
    verifyPlaces(text, scan);
}

void TestSymbolScanner::includes_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("text");
    // Each row is the file name, its line, then the system and binary flags as 0 or 1.
    QTest::addColumn<QStringList>("expected"); // "file line system binary"

    const int assembly = int(SourceLanguage::HuC6280Assembly);
    const int c = int(SourceLanguage::C);
    QTest::newRow("assembler sources and data")
        << assembly
        << QByteArray(".include \"hw.inc\"\n  include sys.asm\n.incbin \"data.bin\", 0, 16\n"
                      "logo .incchr \"logo.pcx\", 0, 0\n  .include \"unclosed\n")
        << QStringList{"hw.inc 1 0 0", "sys.asm 2 0 0", "data.bin 3 0 1", "logo.pcx 4 0 1"};
    QTest::newRow("C local and system headers")
        << c << QByteArray("#include \"game.h\"\n  #  include <huc.h>\n#include \"a b.h\"\n#incasm(\"sound.asm\")\n")
        << QStringList{"game.h 1 0 0", "huc.h 2 1 0", "a b.h 3 0 0", "sound.asm 4 0 0"};
    QTest::newRow("C includes in comments and strings are none")
        << c << QByteArray("/* #include \"a.h\" */\nchar *s = \"#include <b.h>\";\n// #include \"c.h\"\n")
        << QStringList{};
}

void TestSymbolScanner::includes()
{
    QFETCH(int, language);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    const SymbolScan scan = scanSymbols(text, SourceLanguage(language));
    QStringList actual;
    for (const IncludedFile &file : scan.includes)
        actual << QStringLiteral("%1 %2 %3 %4")
                      .arg(QString::fromUtf8(file.fileName))
                      .arg(file.line)
                      .arg(int(file.system))
                      .arg(int(file.binary));
    QCOMPARE(actual, expected);
    // Each included file is an Include symbol as well, for the symbol list.
    QStringList includeSymbols;
    for (const Symbol &symbol : scan.symbols)
        if (symbol.kind == SymbolKind::Include)
            includeSymbols << QString::fromUtf8(symbol.name);
    // Only the counts are compared, so this checks that each include has one Include symbol, not
    // that the names match.
    QCOMPARE(includeSymbols.size(), scan.includes.size());
}

void TestSymbolScanner::noLanguageNoSymbols()
{
    // The text mixes an assembly label, a C variable and an include, and none of them may be found
    // without a language.
    const SymbolScan scan = scanSymbols("start:\nint x;\n#include \"a.h\"\n", SourceLanguage::None);
    QVERIFY(scan.symbols.isEmpty());
    QVERIFY(scan.includes.isEmpty());
}

// An #else restores the state at its #if; a deep stack of open braces must not make each
// #if cost as much as the stack.
void TestSymbolScanner::hostileNestingStaysLinear()
{
    // Timed against a quarter of the work rather than a fixed limit, which a sanitizer build or
    // a busy machine would miss: linear work takes about 4 times as long, quadratic work 16.
    const auto scanTimed = [](int count, qint64 &milliseconds) {
        const QByteArray text = QByteArray(count, '{') + "\n"
                                + QByteArray("#if A\nint x;\n#else\n#endif\n").repeated(count)
                                + QByteArray(count, '}') + "\nint after;\n";
        QElapsedTimer timer;
        timer.start();
        const SymbolScan scan = scanSymbols(text, SourceLanguage::C);
        milliseconds = timer.elapsed();
        return describe(scan);
    };
    // 200000 blocks against 50000 keeps the quarter run long enough to time while the whole run
    // stays short if linear.
    const int count = 200000;
    qint64 quarter = 0, whole = 0;
    // With count / 4 blocks the expected line is 4 * (count / 4) + 3, which is count + 3.
    QCOMPARE(scanTimed(count / 4, quarter), QStringList{QStringLiteral("Variable after %1:5").arg(count + 3)});
    QCOMPARE(scanTimed(count, whole), QStringList{QStringLiteral("Variable after %1:5").arg(4 * count + 3)});
    // A bound of 8 times splits linear growth (about 4) from quadratic growth (about 16), and the
    // extra 200 ms absorbs timer noise when the quarter run is very short.
    QVERIFY2(whole < 8 * quarter + 200, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(whole).arg(quarter)));
}

QTEST_GUILESS_MAIN(TestSymbolScanner)
#include "test_symbolscanner.moc"
