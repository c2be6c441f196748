// The settings file: its name, the lenient reader, the exact writer and the two menu commands.
#include "core/filestore.h"
#include "platform/messagebox.h"
#include "core/settingsfile.h"
#include "shell/form1.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

// QtTest suite in two halves: the data-driven slots check the pure functions SettingsFileName,
// lookupSetting, readSettings and formatSettings, while the slots after init drive TForm1's Save
// and Load commands against the real settings file beside the test executable, with init and
// cleanup putting hooks and that file back into a known state around each test.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void settingsFileName_data();
    void settingsFileName();
    void lookup_data();
    void lookup();
    void emulatorKeepsValueWhenEmpty_data();
    void emulatorKeepsValueWhenEmpty();
    void writerProducesExactlySevenLines();
    void writtenFormReadsBack();

    void init();
    void cleanup();
    void noSettingsFileAtStartUp();
    void saveThenLoadRestoresCommands();
    void saveReplacesCommentsAndOtherKeys();
    void unreadableFileReportsAndKeepsCommands();
    void uncreatableFileReportsAndKeepsOldFile();
    void failedWriteLeavesOldFileWhole_data();
    void failedWriteLeavesOldFileWhole();

private:
    QString iniPath() const { return SettingsFileName(); }
    void writeIni(const QByteArray &bytes);
    QByteArray readIni() const;
    QString panel2(const TForm1 &window) const;
    void trigger(TForm1 &window, const char *action);

    QList<MessageBoxRequest> m_boxes;
};

// The rows show that only the last extension of the final path component is replaced:
// "/usr/lib/ostrel.bin.x" loses just ".x", while the dot in "C:\\my.tools" belongs to a folder, so
// ".ini" is appended to "ostrel" instead.
void SettingsTest::settingsFileName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("linux install") << "/opt/ostrel/ostrel" << "/opt/ostrel/ostrel.ini";
    QTest::newRow("dot folder") << "/home/u/.local/bin/ostrel" << "/home/u/.local/bin/ostrel.ini";
    QTest::newRow("windows exe") << "C:\\tools\\ostrel.exe" << "C:\\tools\\ostrel.ini";
    QTest::newRow("dot in windows folder") << "C:\\my.tools\\ostrel" << "C:\\my.tools\\ostrel.ini";
    QTest::newRow("several dots") << "/usr/lib/ostrel.bin.x" << "/usr/lib/ostrel.bin.ini";
    QTest::newRow("no dot at all") << "ostrel" << "ostrel.ini";
    // A trailing dot counts as an empty extension, so "/bin/ostrel." becomes "/bin/ostrel.ini"
    // rather than "/bin/ostrel..ini".
    QTest::newRow("trailing dot") << "/bin/ostrel." << "/bin/ostrel.ini";
}

void SettingsTest::settingsFileName()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(SettingsFileName(executable), expected);
}

void SettingsTest::lookup_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // A 100000-byte value shows the reader has no fixed line-length limit.
    const QByteArray longValue(100000, 'x');
    QTest::newRow("crlf") << QByteArray("emu0=a\r\npcecc=cc\r\n") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("lf only") << QByteArray("emu0=a\npcecc=cc\n") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("cr only") << QByteArray("emu0=a\rpcecc=cc") << QByteArray("pcecc") << QByteArray("cc");
    // "\n\r" counts as two line ends with an empty line between them, not as one break, and the
    // empty line is skipped.
    QTest::newRow("lf cr gives empty line") << QByteArray("emu0=a\n\rpcecc=cc") << QByteArray("pcecc") << QByteArray("cc");
    QTest::newRow("key in upper case") << QByteArray("PCECC=x") << QByteArray("pcecc") << QByteArray("x");
    // Keys are compared without trimming, so "pcecc " does not match and the result is empty,
    // while the next row shows the value is not trimmed either and keeps its leading blank.
    QTest::newRow("blanks around =") << QByteArray("pcecc = x") << QByteArray("pcecc") << QByteArray();
    QTest::newRow("blank after =") << QByteArray("pcecc= x") << QByteArray("pcecc") << QByteArray(" x");
    // The reader splits each line at its first '=' only and stops at the first matching line, so
    // later duplicates and '=' signs inside the value are kept as text.
    QTest::newRow("first duplicate wins") << QByteArray("emu1=a\nemu1=b\n") << QByteArray("emu1") << QByteArray("a");
    QTest::newRow("= inside value") << QByteArray("pcecc=cl65 -D X=1 =\n") << QByteArray("pcecc") << QByteArray("cl65 -D X=1 =");
    QTest::newRow("line without =") << QByteArray("pcecc\npcecc=y") << QByteArray("pcecc") << QByteArray("y");
    // The explicit lengths keep the embedded NUL bytes in the array; the reader treats NUL as the
    // end of the text, so nothing after it is seen.
    QTest::newRow("nul ends text") << QByteArray("emu0=a\n\0pcecc=x\n", 17) << QByteArray("pcecc") << QByteArray();
    QTest::newRow("value cut at nul") << QByteArray("pcecc=ab\0cd", 11) << QByteArray("pcecc") << QByteArray("ab");
    // A missing key yields an empty array, the same as a key with an empty value.
    QTest::newRow("missing key") << QByteArray("emu0=a\n") << QByteArray("pceas") << QByteArray();
    QTest::newRow("other keys ignored") << QByteArray("; comment\nemu5=z\npceas=as\n") << QByteArray("pceas") << QByteArray("as");
    QTest::newRow("very long line") << QByteArray("pcecc=" + longValue + "\r\n") << QByteArray("pcecc") << longValue;
    QTest::newRow("empty file") << QByteArray() << QByteArray("emu0") << QByteArray();
}

void SettingsTest::lookup()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QCOMPARE(lookupSetting(file, key), value);
}

// The emuN entries keep their previous value when the line is missing or empty, but pcecc and
// pceas are always replaced, even by an empty string when absent, as the "empty file" row and the
// AsPath check show.
void SettingsTest::emulatorKeepsValueWhenEmpty_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("emu3");
    QTest::addColumn<QString>("cc");
    QTest::newRow("empty file") << QByteArray() << "old-emu3" << "";
    QTest::newRow("emu3 empty") << QByteArray("emu3=\npcecc=c\n") << "old-emu3" << "c";
    QTest::newRow("emu3 missing") << QByteArray("pcecc=c\n") << "old-emu3" << "c";
    QTest::newRow("emu3 set") << QByteArray("emu3=new\npcecc=c\n") << "new" << "c";
    QTest::newRow("pcecc empty clears") << QByteArray("emu3=new\npcecc=\n") << "new" << "";
}

void SettingsTest::emulatorKeepsValueWhenEmpty()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, emu3);
    QFETCH(QString, cc);
    // Non-empty starting values make it visible which fields readSettings overwrites and which it
    // leaves alone.
    ToolCommands commands;
    commands.EmuPath[3] = QStringLiteral("old-emu3");
    commands.CcPath = QStringLiteral("old-cc");
    commands.AsPath = QStringLiteral("old-as");
    readSettings(file, commands);
    QCOMPARE(commands.EmuPath[3], emu3);
    QCOMPARE(commands.CcPath, cc);
    QCOMPARE(commands.AsPath, QString()); // no pceas line in any row
}

// The writer emits all seven keys in a fixed order with CRLF endings, writing "key=" for empty
// values.
void SettingsTest::writerProducesExactlySevenLines()
{
    ToolCommands commands;
    commands.CcPath = QStringLiteral("C:\\bin\\cc.exe");
    QCOMPARE(formatSettings(commands),
             QByteArray("emu0=\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=C:\\bin\\cc.exe\r\npceas=\r\n"));
}

// The values carry leading and trailing blanks, '=', non-ASCII letters and quotes; they survive
// the round trip because the writer does not escape them and the reader neither trims nor splits
// past the first '='.
void SettingsTest::writtenFormReadsBack()
{
    ToolCommands written;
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

// Message boxes are captured instead of shown. rmdir runs first to remove a directory left at the
// ini path, then remove deletes any plain file.
void SettingsTest::init()
{
    m_boxes.clear();
    setMessageBoxHook([this](const MessageBoxRequest &request) { m_boxes << request; });
    QDir().rmdir(iniPath());
    QFile::remove(iniPath());
}

// Clearing all three hooks keeps an injected fault or box capture from leaking into the next test.
void SettingsTest::cleanup()
{
    setMessageBoxHook({});
    setWriteFaultHook({});
    setReadFaultHook({});
    QDir().rmdir(iniPath());
    QFile::remove(iniPath());
}

// A QVERIFY failure here returns only from this helper, so the calling test goes on and reports
// later mismatches.
void SettingsTest::writeIni(const QByteArray &bytes)
{
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An absent file reads as an empty array.
QByteArray SettingsTest::readIni() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relies on the window having a QLabel named "Panel2"; its text is the status message that each
// command sets.
QString SettingsTest::panel2(const TForm1 &window) const
{
    return window.findChild<QLabel *>(QStringLiteral("Panel2"))->text();
}

// Triggers the named action synchronously, as choosing the menu item would.
void SettingsTest::trigger(TForm1 &window, const char *action)
{
    window.findChild<QAction *>(QLatin1String(action))->trigger();
}

// Without a file every command starts empty, and loading a missing file still counts as success,
// with no message box.
void SettingsTest::noSettingsFileAtStartUp()
{
    TForm1 window;
    QCOMPARE(window.CcPath, QString());
    QCOMPARE(window.AsPath, QString());
    for (const QString &emulator : window.EmuPath)
        QCOMPARE(emulator, QString());
    trigger(window, "Loadoptions1");
    QCOMPARE(panel2(window), QStringLiteral("Preferences loaded."));
    QVERIFY(m_boxes.isEmpty());
}

// Save must write exactly what formatSettings produces. Load then follows the emulator rule: emu1
// was saved empty, so it keeps its new value while the others are restored.
void SettingsTest::saveThenLoadRestoresCommands()
{
    TForm1 window;
    window.EmuPath = {QStringLiteral("e0"), QString(), QStringLiteral("e 2"), QStringLiteral("x=y"), QStringLiteral("e4")};
    window.CcPath = QStringLiteral("cl65 -t pce");
    window.AsPath = QStringLiteral(" as ");
    trigger(window, "Saveoptions1");
    QCOMPARE(panel2(window), QStringLiteral("Preferences saved."));
    QCOMPARE(readIni(), formatSettings(window));

    window.EmuPath = {QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4")};
    window.CcPath = QStringLiteral("changed");
    window.AsPath = QString();
    trigger(window, "Loadoptions1");
    QCOMPARE(panel2(window), QStringLiteral("Preferences loaded."));
    // emu1 was saved empty, so it keeps the value given in between.
    const std::array<QString, 5> expected = {QStringLiteral("e0"), QStringLiteral("c1"), QStringLiteral("e 2"),
                                             QStringLiteral("x=y"), QStringLiteral("e4")};
    QCOMPARE(window.EmuPath, expected);
    QCOMPARE(window.CcPath, QStringLiteral("cl65 -t pce"));
    QCOMPARE(window.AsPath, QStringLiteral(" as "));

    // A second main window starts with what the file holds.
    TForm1 restarted;
    QCOMPARE(restarted.EmuPath[3], QStringLiteral("x=y"));
    QCOMPARE(restarted.CcPath, QStringLiteral("cl65 -t pce"));
}

// At start-up the first of the duplicate pcecc lines wins ("old"). Save then rewrites the whole
// file with the seven fixed lines, dropping the comment, emu5 and the duplicate.
void SettingsTest::saveReplacesCommentsAndOtherKeys()
{
    writeIni("; my tools\r\nemu5=zz\r\npcecc=old\r\npcecc=older\r\n");
    TForm1 window;
    QCOMPARE(window.CcPath, QStringLiteral("old"));
    trigger(window, "Saveoptions1");
    QCOMPARE(readIni(), QByteArray("emu0=\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=old\r\npceas=\r\n"));
}

// The read hook makes only this file fail after a successful open. Expected result: one critical
// box, CcPath unchanged, and the status left at the in-progress text because the success message
// is never set.
void SettingsTest::unreadableFileReportsAndKeepsCommands()
{
    TForm1 window;
    window.CcPath = QStringLiteral("kept");
    // The file passes the open probe but cannot be read.
    writeIni("pcecc=lost\r\n");
    setReadFaultHook([this](const QString &fileName) { return fileName == iniPath(); });
    trigger(window, "Loadoptions1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(iniPath()));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(m_boxes[0].icon, MessageIcon::Critical);
    QCOMPARE(window.CcPath, QStringLiteral("kept"));
    QCOMPARE(panel2(window), QStringLiteral("Loading preferences..."));
}

// A directory at the ini path makes creating the file fail; the directory must still be there
// afterwards.
void SettingsTest::uncreatableFileReportsAndKeepsOldFile()
{
    TForm1 window;
    window.CcPath = QStringLiteral("kept");
    QVERIFY(QDir().mkdir(iniPath()));
    trigger(window, "Saveoptions1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible de créer le fichier %1.").arg(iniPath()));
    QCOMPARE(window.CcPath, QStringLiteral("kept"));
    QCOMPARE(panel2(window), QStringLiteral("Saving preferences..."));
    QVERIFY(QFileInfo(iniPath()).isDir());
}

// Each row fails one write step. Only the open failure's message names the file through %1.
void SettingsTest::failedWriteLeavesOldFileWhole_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("message");
    QTest::newRow("open") << int(WriteStep::Open) << QStringLiteral("Impossible de créer le fichier %1.");
    QTest::newRow("write") << int(WriteStep::Write) << QStringLiteral("Erreur d'écriture dans le flux.");
    QTest::newRow("commit") << int(WriteStep::Commit) << QStringLiteral("Erreur d'écriture dans le flux.");
}

// Whichever step fails, the old contents must stay byte for byte and no file matching "*.ini.*"
// may remain in the folder, so the new text must never partly replace the old file.
void SettingsTest::failedWriteLeavesOldFileWhole()
{
    QFETCH(int, failingStep);
    QFETCH(QString, message);
    const QByteArray old("pcecc=old\r\nsomething the user keeps\r\n");
    writeIni(old);
    TForm1 window;
    window.CcPath = QStringLiteral("new");
    setWriteFaultHook([failingStep](WriteStep step, int) { return int(step) == failingStep; });
    trigger(window, "Saveoptions1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, message.contains(QLatin1String("%1")) ? message.arg(iniPath()) : message);
    QCOMPARE(readIni(), old);
    QCOMPARE(panel2(window), QStringLiteral("Saving preferences..."));
    QCOMPARE(QDir(QFileInfo(iniPath()).absolutePath()).entryList({QStringLiteral("*.ini.*")}, QDir::Files), QStringList());
}

QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
