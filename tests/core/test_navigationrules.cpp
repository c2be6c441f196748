// The rules under source navigation: the word at the caret, where a name is defined, which
// words completion offers, and where included files are looked for.
#include "core/completionwords.h"
#include "core/definitions.h"
#include "core/includefolders.h"
#include "core/shellwords.h"
#include "core/wordat.h"

#include <QtTest>

namespace {
// Turns each symbol into "name line", so the expected values read as plain lists. The line numbers
// count from 1, as the "start 1" row shows.
QStringList lines(const QVector<Symbol> &symbols)
{
    QStringList found;
    for (const Symbol &symbol : symbols)
        found << QStringLiteral("%1 %2").arg(QString::fromUtf8(symbol.name)).arg(symbol.line);
    return found;
}

// Decodes each word as UTF-8, so the result can be compared with a QStringList.
QStringList strings(const QVector<QByteArray> &words)
{
    QStringList found;
    for (const QByteArray &word : words)
        found << QString::fromUtf8(word);
    return found;
}
} // namespace

// SourceLanguage needs to be a registered metatype before QTest::addColumn and QFETCH can use it
// as a column type.
Q_DECLARE_METATYPE(SourceLanguage)

class TestNavigationRules : public QObject
{
    Q_OBJECT

private slots:
    void wordAtPlace_data();
    void wordAtPlace();
    void definitions_data();
    void definitions();
    void completion_data();
    void completion();
    void commandWords_data();
    void commandWords();
    void includeFolders_data();
    void includeFolders();
    void includeCandidates_data();
    void includeCandidates();
};

void TestNavigationRules::wordAtPlace_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<SourceLanguage>("language");
    QTest::addColumn<QByteArray>("word");
    const auto asm_ = SourceLanguage::HuC6280Assembly;
    const auto c = SourceLanguage::C;
    // vsync_wait spans bytes 6 to 16. A caret at 6, at 9 or right after it at 16 all select the
    // whole word.
    QTest::newRow("inside") << QByteArray("  jsr vsync_wait") << 9 << asm_ << QByteArray("vsync_wait");
    QTest::newRow("at its start") << QByteArray("  jsr vsync_wait") << 6 << asm_ << QByteArray("vsync_wait");
    QTest::newRow("right after it") << QByteArray("  jsr vsync_wait") << 16 << asm_ << QByteArray("vsync_wait");
    // Index 2 falls between the two blanks, touching neither a nor b, so the span is empty.
    QTest::newRow("on a blank between words") << QByteArray("a  b") << 2 << asm_ << QByteArray();
    // In assembly, a leading dot or @ belongs to the word, whether the caret is on that sign or
    // inside the name.
    QTest::newRow("local label, caret on its dot") << QByteArray("  bne .loop") << 6 << asm_ << QByteArray(".loop");
    QTest::newRow("local label, caret inside") << QByteArray("  bne .loop") << 8 << asm_ << QByteArray(".loop");
    QTest::newRow("cheap local label") << QByteArray("  bne @wait") << 10 << asm_ << QByteArray("@wait");
    QTest::newRow("directive") << QByteArray("  .include \"x.inc\"") << 4 << asm_ << QByteArray(".include");
    // The dot at byte 12 follows a name character, so it does not start a word; the caret at 13
    // selects only x. In C, a dot never joins a word.
    QTest::newRow("dot between names") << QByteArray("  lda sprite.x") << 13 << asm_ << QByteArray("x");
    QTest::newRow("C keeps the dot out") << QByteArray("p.field = 1;") << 4 << c << QByteArray("field");
    QTest::newRow("a dot alone") << QByteArray("  . ") << 2 << asm_ << QByteArray();
    // The caret is on the 1 of $10. A word starting with a digit is not a name, so nothing is
    // selected.
    QTest::newRow("a number") << QByteArray("  lda #$10") << 8 << asm_ << QByteArray();
    // Digits after the first letter stay inside the name, so bbr0 is kept whole.
    QTest::newRow("name with digits") << QByteArray("  bbr0 <$20,skip") << 4 << asm_ << QByteArray("bbr0");
    QTest::newRow("after an immediate sign") << QByteArray("lda #LOW_BYTE") << 6 << asm_ << QByteArray("LOW_BYTE");
    QTest::newRow("line start") << QByteArray("start:") << 0 << asm_ << QByteArray("start");
    // "abc" is 3 bytes long. Index 3 would still touch the word, but 4 lies beyond it and gives an
    // empty span.
    QTest::newRow("past the end") << QByteArray("abc") << 4 << c << QByteArray();
    QTest::newRow("empty line") << QByteArray() << 0 << c << QByteArray();
}

void TestNavigationRules::wordAtPlace()
{
    QFETCH(QByteArray, line);
    QFETCH(int, index);
    QFETCH(SourceLanguage, language);
    QFETCH(QByteArray, word);
    // The span is half-open, [start, end), so mid(start, end - start) extracts the word. An empty
    // span has to agree with an empty expected word.
    const WordSpan span = wordAt(line, index, language);
    QCOMPARE(line.mid(span.start, span.end - span.start), word);
    QCOMPARE(span.isEmpty(), word.isEmpty());
}

void TestNavigationRules::definitions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<SourceLanguage>("language");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("usedAt"); // the text before the use; empty: used in another file
    QTest::addColumn<QStringList>("expected");
    const auto asm_ = SourceLanguage::HuC6280Assembly;
    // The same .loop name is defined in two scopes. Each local label belongs to the plain label
    // above it, first: or second:.
    const QByteArray locals("first:\n.loop: dex\n  bne .loop\nsecond:\n.loop: dey\n  bne .loop\n");
    // The size of usedAt is the byte offset of the use: here it points at the s of start in "jmp
    // start".
    QTest::newRow("one label") << QByteArray("start:\n  jmp start\n") << asm_ << QByteArray("start")
                               << QByteArray("start:\n  jmp s") << QStringList{"start 1"};
    // Names are matched with case, so Start does not define start.
    QTest::newRow("case matters") << QByteArray("Start:\n  jmp start\n") << asm_ << QByteArray("start")
                                  << QByteArray("Start:\n  jmp s") << QStringList{};
    QTest::newRow("local label of the first scope")
        << locals << asm_ << QByteArray(".loop") << QByteArray("first:\n.loop: dex\n  bne .") << QStringList{".loop 2"};
    QTest::newRow("local label of the second scope")
        << locals << asm_ << QByteArray(".loop") << locals.left(locals.lastIndexOf(".loop")) << QStringList{".loop 5"};
    // With no offset, the use is in another file: local labels are not visible there, while plain
    // labels such as second are.
    QTest::newRow("no local label from another file") << locals << asm_ << QByteArray(".loop") << QByteArray()
                                                       << QStringList{};
    QTest::newRow("a label from another file") << locals << asm_ << QByteArray("second") << QByteArray()
                                               << QStringList{"second 4"};
    // Both branches of the conditional define RATE, and both definitions are returned in line
    // order.
    QTest::newRow("several definitions")
        << QByteArray("  .if PAL\nRATE = 50\n  .else\nRATE = 60\n  .endif\n") << asm_ << QByteArray("RATE")
        << QByteArray() << QStringList{"RATE 2", "RATE 4"};
    // The operand of .include is a file name, not a symbol, so nothing is defined by it.
    QTest::newRow("an include names no symbol") << QByteArray("  .include \"sprites\"\n") << asm_
                                                << QByteArray("sprites") << QByteArray() << QStringList{};
    QTest::newRow("the definition, not its prototype")
        << QByteArray("int f(int);\nint f(int a) { return a; }\n") << SourceLanguage::C << QByteArray("f")
        << QByteArray() << QStringList{"f 2"};
    QTest::newRow("a prototype alone")
        << QByteArray("int f(int);\nextern int g;\n") << SourceLanguage::C << QByteArray("g") << QByteArray()
        << QStringList{"g 2"};
}

void TestNavigationRules::definitions()
{
    QFETCH(QByteArray, text);
    QFETCH(SourceLanguage, language);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, usedAt);
    QFETCH(QStringList, expected);
    // -1 stands for a use in another file; otherwise the offset is the byte count of the text
    // before the use.
    const int from = usedAt.isEmpty() ? -1 : int(usedAt.size());
    QCOMPARE(lines(definitionsOf(scanSymbols(text, language), name, from)), expected);
}

void TestNavigationRules::completion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("assembler");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QStringList>("expected");
    // vsync is defined twice, and .loop is a local label, so both duplicates and dotted names are
    // exercised.
    const QByteArray labels("vsync:\nVSYNC_RATE = 60\nvsync_wait:\nvram:\n.loop: rts\nvsync:\n");
    // Prefixes match regardless of case, and each word appears once. The order ignores case (vsync
    // comes before VSYNC_RATE), and words from all lists are merged into it, as stack falling
    // between sta and stx shows.
    QTest::newRow("labels in any case, each once")
        << labels << false << QByteArray("vsy") << QStringList{"vsync", "VSYNC_RATE", "vsync_wait"};
    QTest::newRow("typed in capitals") << labels << false << QByteArray("VSYNC_")
                                       << QStringList{"VSYNC_RATE", "vsync_wait"};
    // A word equal to the prefix apart from case is still offered.
    QTest::newRow("the typed word itself in capitals") << QByteArray("VSYNC:\nvsync_x:\n") << false
                                                      << QByteArray("vsync") << QStringList{"VSYNC", "vsync_x"};
    // Local labels keep their dot, so the prefix has to include it.
    QTest::newRow("local labels with their dot") << labels << false << QByteArray(".lo") << QStringList{".loop"};
    QTest::newRow("mnemonics and labels") << QByteArray("stack:\n") << true << QByteArray("st")
                                          << QStringList{"st0", "st1", "st2", "sta", "stack", "stx", "sty", "stz"};
    QTest::newRow("directives with their dot") << QByteArray(".loop:\n") << true << QByteArray(".incb")
                                               << QStringList{".incbat", ".incbin"};
    // tam is both a label and an assembler word, yet it is offered only once.
    QTest::newRow("a word both define") << QByteArray("tam:\n") << true << QByteArray("tam") << QStringList{"tam"};
    QTest::newRow("nothing starts so") << labels << true << QByteArray("zzz") << QStringList{};
}

void TestNavigationRules::completion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, assembler);
    QFETCH(QByteArray, prefix);
    QFETCH(QStringList, expected);
    const QVector<QByteArray> words = completionWords(scanSymbols(text, SourceLanguage::HuC6280Assembly));
    // The label list always comes first; assemblerWords() is added only in rows marked assembler.
    QVector<const QVector<QByteArray> *> lists{&words};
    if (assembler)
        lists << &assemblerWords();
    // The last argument caps the result: with 100 the whole list is returned, and with 1 at most
    // one word.
    QCOMPARE(strings(wordsStartingWith(prefix, lists, 100)), expected);
    QCOMPARE(wordsStartingWith(prefix, lists, 1).size(), std::min<qsizetype>(expected.size(), 1));
}

void TestNavigationRules::commandWords_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks") << " \t " << QStringList{};
    QTest::newRow("plain") << "cl65 -t pce  -I inc" << QStringList{"cl65", "-t", "pce", "-I", "inc"};
    // Single and double quotes keep blanks inside one word, and a backslash makes the blank after
    // it part of the word.
    QTest::newRow("quoted") << "'/opt/my tools/cc' \"-I my inc\" a\\ b"
                            << QStringList{"/opt/my tools/cc", "-I my inc", "a b"};
    // Empty quotes still give a word, an empty one, so arguments keep their positions.
    QTest::newRow("empty quotes are a word") << "cc '' x" << QStringList{"cc", "", "x"};
    // An unclosed quote runs to the end of the command.
    QTest::newRow("unclosed quote") << "cc 'abc" << QStringList{"cc", "abc"};
    // A backslash with nothing after it is kept as a word of its own.
    QTest::newRow("trailing backslash") << "cc \\" << QStringList{"cc", "\\"};
}

void TestNavigationRules::commandWords()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    QCOMPARE(::commandWords(command), words);
}

void TestNavigationRules::includeFolders_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("none") << "cl65 -t pce -O" << QStringList{};
    QTest::newRow("-I dir") << "cl65 -t pce -I /opt/inc" << QStringList{"/opt/inc"};
    // Relative folders are taken from /work/game, the second argument of includeFoldersOfCommand,
    // so lib becomes /work/game/lib.
    QTest::newRow("-Idir") << "cc65 -I/opt/inc -Ilib" << QStringList{"/opt/inc", "/work/game/lib"};
    // --include-dir works both with a blank and with =, and ../common is tidied to /work/common.
    QTest::newRow("--include-dir") << "ca65 --include-dir /opt/asm --include-dir=../common"
                                   << QStringList{"/opt/asm", "/work/common"};
    QTest::newRow("quoted folder") << "ca65 -I '/opt/my inc'" << QStringList{"/opt/my inc"};
    // inc and ./inc resolve to the same folder, so it is listed once.
    QTest::newRow("each once") << "cc65 -I inc -I ./inc" << QStringList{"/work/game/inc"};
    // PCE_INCLUDE is read when it is set through env, before the program.
    QTest::newRow("PCE_INCLUDE through env")
        << "env PCE_INCLUDE=/opt/huc/include/huc /opt/huc/bin/huc" << QStringList{"/opt/huc/include/huc"};
    QTest::newRow("PCE_INCLUDE before the program")
        << "PCE_INCLUDE='/a;/b:rel' huc -v" << QStringList{"/a", "/b", "/work/game/rel"};
    QTest::newRow("env with another variable first")
        << "/usr/bin/env LANG=C PCE_INCLUDE=/opt/pce huc" << QStringList{"/opt/pce"};
    // Once the program word has come, a VAR=value word is an argument to the program and is not
    // read as a setting.
    QTest::newRow("PCE_INCLUDE after the program is an argument")
        << "huc PCE_INCLUDE=/opt/pce" << QStringList{};
    // -I as the last word has no folder after it, so nothing is added.
    QTest::newRow("-I at the end, without a folder") << "ca65 -I" << QStringList{};
    // The -I inside the program's own path is not an option.
    QTest::newRow("the program's own name") << "/opt/-Ibin/ca65" << QStringList{};
}

void TestNavigationRules::includeFolders()
{
    QFETCH(QString, command);
    QFETCH(QStringList, folders);
    QCOMPARE(includeFoldersOfCommand(command, QStringLiteral("/work/game")), folders);
}

void TestNavigationRules::includeCandidates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QStringList>("candidates");
    // A quoted include is looked for first beside the including file in /src/lib, then in the
    // include folders.
    QTest::newRow("beside, then the folders") << "defs.inc" << false
                                              << QStringList{"/src/lib/defs.inc", "/opt/inc/defs.inc"};
    QTest::newRow("a subfolder") << "gfx/tiles.inc" << false
                                 << QStringList{"/src/lib/gfx/tiles.inc", "/opt/inc/gfx/tiles.inc"};
    // ../common.h is taken from each folder in turn: /src/lib gives /src/common.h and /opt/inc
    // gives /opt/common.h.
    QTest::newRow("upwards") << "../common.h" << false << QStringList{"/src/common.h", "/opt/common.h"};
    // A system include skips the folder of the including file, so /src/lib comes only in its place
    // among the include folders.
    QTest::newRow("system include: folders only") << "huc.h" << true
                                                  << QStringList{"/opt/inc/huc.h", "/src/lib/huc.h"};
    // An absolute name is the only candidate.
    QTest::newRow("absolute") << "/usr/share/x.inc" << false << QStringList{"/usr/share/x.inc"};
    // An empty name gives no candidates at all.
    QTest::newRow("empty") << "" << false << QStringList{};
}

void TestNavigationRules::includeCandidates()
{
    QFETCH(QString, name);
    QFETCH(bool, system);
    QFETCH(QStringList, candidates);
    // The including file lies in /src/lib, which is also an include folder: it is tried once.
    QCOMPARE(::includeCandidates(name, QStringLiteral("/src/lib"), {"/opt/inc", "/src/lib"}, system), candidates);
}

QTEST_APPLESS_MAIN(TestNavigationRules)
#include "test_navigationrules.moc"
