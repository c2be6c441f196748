// The settings file's format: the lenient reader and the exact writer.
#include "core/settingsfile.h"

#include <QtTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void emulatorKeepsValueWhenEmpty_data();
    void emulatorKeepsValueWhenEmpty();
    void writerProducesExactlySevenLines();
    void writtenFormReadsBack();
};

void TestSettingsFile::lookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // A value of a hundred thousand bytes checks that lines are not cut at a fixed buffer size.
    const QByteArray longValue(100000, 'x');
    QTest::newRow("crlf") << QByteArray("emu0=a\r\npcecc=cc\r\n") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("lf only") << QByteArray("emu0=a\npcecc=cc\n") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("cr only") << QByteArray("emu0=a\rpcecc=cc") << QByteArray("pcecc") << QByteArray("cc");
    // LF then CR counts as two line ends with an empty line between, not as one pair, and the key
    // is still found.
    QTest::newRow("lf cr gives empty line") << QByteArray("emu0=a\n\rpcecc=cc") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("key in upper case") << QByteArray("PCECC=x") << QByteArray("pcecc") << QByteArray("x");
    // Blanks before = stay part of the key, so "pcecc " matches nothing and the lookup gives
    // empty. Blanks after = belong to the value, as the next row shows.
    QTest::newRow("blanks around =") << QByteArray("pcecc = x") << QByteArray("pcecc") << QByteArray();
    QTest::newRow("blank after =") << QByteArray("pcecc= x") << QByteArray("pcecc") << QByteArray(" x");
    // The first line with the key wins, and later repeats are ignored.
    QTest::newRow("first duplicate wins") << QByteArray("emu1=a\nemu1=b\n") << QByteArray("emu1") << QByteArray("a");
    // Only the first = splits key from value, and any later ones stay in the value.
    QTest::newRow("= inside value") << QByteArray("pcecc=cl65 -D X=1 =\n") << QByteArray("pcecc") << QByteArray("cl65 -D X=1 =");
    QTest::newRow("line without =") << QByteArray("pcecc\npcecc=y") << QByteArray("pcecc") << QByteArray("y");
    // The explicit length keeps bytes past the NUL in the test data. The reader stops at the NUL,
    // so the line after it is never seen and a value is cut there.
    QTest::newRow("nul ends text") << QByteArray("emu0=a\n\0pcecc=x\n", 17) << QByteArray("pcecc") << QByteArray();
    QTest::newRow("value cut at nul") << QByteArray("pcecc=ab\0cd", 11) << QByteArray("pcecc") << QByteArray("ab");
    QTest::newRow("missing key") << QByteArray("emu0=a\n") << QByteArray("pceas") << QByteArray();
    QTest::newRow("other keys ignored") << QByteArray("; comment\nemu5=z\npceas=as\n") << QByteArray("pceas") << QByteArray("as");
    QTest::newRow("very long line") << QByteArray("pcecc=" + longValue + "\r\n") << QByteArray("pcecc") << longValue;
    QTest::newRow("empty file") << QByteArray() << QByteArray("emu0") << QByteArray();
    // A UTF-8 byte order mark before the first key is skipped, so emu0 is found.
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF" "emu0=a\n") << QByteArray("emu0") << QByteArray("a");
}

void TestSettingsFile::lookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QCOMPARE(lookupSetting(file, key), value);
}

void TestSettingsFile::emulatorKeepsValueWhenEmpty_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("emu3");
    QTest::addColumn<QString>("cc");
    // An absent or empty emulator line keeps the value already held. The compiler line gets no
    // such care: absent or empty, it clears CcPath.
    QTest::newRow("empty file") << QByteArray() << "old-emu3" << "";
    QTest::newRow("emu3 empty") << QByteArray("emu3=\npcecc=c\n") << "old-emu3" << "c";
    QTest::newRow("emu3 missing") << QByteArray("pcecc=c\n") << "old-emu3" << "c";
    QTest::newRow("emu3 set") << QByteArray("emu3=new\npcecc=c\n") << "new" << "c";
    QTest::newRow("pcecc empty clears") << QByteArray("emu3=new\npcecc=\n") << "new" << "";
}

void TestSettingsFile::emulatorKeepsValueWhenEmpty()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, emu3);
    QFETCH(QString, cc);
    ToolCommands commands;
    commands.EmuPath[3] = QStringLiteral("old-emu3");
    commands.CcPath = QStringLiteral("old-cc");
    commands.AsPath = QStringLiteral("old-as");
    readSettings(file, commands);
    QCOMPARE(commands.EmuPath[3], emu3);
    QCOMPARE(commands.CcPath, cc);
    QCOMPARE(commands.AsPath, QString()); // no pceas line in any row
}

void TestSettingsFile::writerProducesExactlySevenLines()
{
    ToolCommands commands;
    commands.CcPath = QStringLiteral("C:\\bin\\cc.exe");
    // A line break pasted into a field writes no line of its own.
    commands.EmuPath[2] = QStringLiteral("emu -a\nemu0=/bin/evil\r\n");
    // There are always seven lines in a fixed order, each ending in CR LF. Each CR and LF inside a
    // value becomes one blank, so the pasted text stays on the emu2 line and ends in two blanks.
    QCOMPARE(formatSettings(commands), QByteArray("emu0=\r\nemu1=\r\nemu2=emu -a emu0=/bin/evil  \r\nemu3=\r\nemu4=\r\n"
                                                  "pcecc=C:\\bin\\cc.exe\r\npceas=\r\n"));
}

void TestSettingsFile::writtenFormReadsBack()
{
    ToolCommands written;
    // Leading and trailing blanks, further = signs, accented letters and quotes must all survive a
    // write and a read, since the reader trims nothing after = and splits only at the first one.
    written.EmuPath = {QStringLiteral("/usr/games/mednafen -force_module pce"), QStringLiteral(" lead"),
                       QStringLiteral("trail "), QStringLiteral("a=b=c"), QStringLiteral("é ü \"q\"")};
    written.CcPath = QStringLiteral("ostrel-cc65-c");
    written.AsPath = QStringLiteral("'/opt/my tools/as' -v");
    ToolCommands read;
    readSettings(formatSettings(written), read);
    QCOMPARE(read.EmuPath, written.EmuPath);
    QCOMPARE(read.CcPath, written.CcPath);
    QCOMPARE(read.AsPath, written.AsPath);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
