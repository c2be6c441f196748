// The settings store through the two menu commands: Load options and Save options, which file
// they use, and what a failure leaves behind.
#include "support/files.h"
#include "support/mainwindow.h"
#include "core/settingsfile.h"
#include "prefs/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Each test starts and ends with neither a file nor a folder at SettingsFileName(), so a test that
// leaves one behind cannot change the next test's start.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noSettingsFileAtStartUp();
    void saveThenLoadRestoresCommands();
    void saveReplacesCommentsAndOtherKeys();
    void unreadableFileReportsAndKeepsCommands();
    void uncreatableFileReportsAndKeepsOldFile();
    void quitAsksToSaveChangedCommands_data();
    void quitAsksToSaveChangedCommands();
    void failedWriteLeavesOldFileWhole_data();
    void failedWriteLeavesOldFileWhole();

private:
    static QString iniPath() { return SettingsFileName(); }
    // rmdir covers tests that put a folder where the file goes, QFile::remove deletes a plain
    // file; each one just returns false when there is nothing of its kind.
    static void removeIni()
    {
        QDir().rmdir(iniPath());
        QFile::remove(iniPath());
    }
};

void TestSettingsStore::init()
{
    removeIni();
}

void TestSettingsStore::cleanup()
{
    removeIni();
}

// Without a file every command starts empty, and Load with no file still reports success and shows
// no message box.
void TestSettingsStore::noSettingsFileAtStartUp()
{
    MainWindowFixture main;
    TForm1 &window = *main.window();
    QCOMPARE(window.commands().CcPath, QString());
    QCOMPARE(window.commands().AsPath, QString());
    for (const QString &emulator : window.commands().EmuPath)
        QCOMPARE(emulator, QString());
    main.trigger("Loadoptions1");
    QCOMPARE(main.status(), QStringLiteral("Preferences loaded."));
    QVERIFY(main.boxes.isEmpty());
}

// Flags in CcPath, blanks in AsPath, an empty emulator and an emulator value holding '=' must all
// survive the round trip, and the saved bytes must equal formatSettings of the same commands.
void TestSettingsStore::saveThenLoadRestoresCommands()
{
    MainWindowFixture main;
    TForm1 &window = *main.window();
    window.commands().EmuPath = {QStringLiteral("e0"), QString(), QStringLiteral("e 2"), QStringLiteral("x=y"), QStringLiteral("e4")};
    window.commands().CcPath = QStringLiteral("cl65 -t pce");
    window.commands().AsPath = QStringLiteral(" as ");
    main.trigger("Saveoptions1");
    QCOMPARE(main.status(), QStringLiteral("Preferences saved."));
    QCOMPARE(readFile(iniPath()), formatSettings(window.commands()));

    // Every command is overwritten before Load, so each value seen afterwards can only have come
    // from the file.
    window.commands().EmuPath = {QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4")};
    window.commands().CcPath = QStringLiteral("changed");
    window.commands().AsPath = QString();
    main.trigger("Loadoptions1");
    QCOMPARE(main.status(), QStringLiteral("Preferences loaded."));
    // emu1 was saved empty, so it keeps the value given in between.
    const std::array<QString, 5> expected = {QStringLiteral("e0"), QStringLiteral("c1"), QStringLiteral("e 2"),
                                             QStringLiteral("x=y"), QStringLiteral("e4")};
    QCOMPARE(window.commands().EmuPath, expected);
    QCOMPARE(window.commands().CcPath, QStringLiteral("cl65 -t pce"));
    QCOMPARE(window.commands().AsPath, QStringLiteral(" as "));

    // A second main window starts with what the file holds.
    TForm1 restarted;
    // A TForm1 made after the save shows the saved values without any Load being triggered.
    QCOMPARE(restarted.commands().EmuPath[3], QStringLiteral("x=y"));
    QCOMPARE(restarted.commands().CcPath, QStringLiteral("cl65 -t pce"));
}

void TestSettingsStore::saveReplacesCommentsAndOtherKeys()
{
    // Of the duplicate pcecc keys, the first is the one loaded. Save then writes exactly the seven
    // known keys in a fixed order with CRLF endings, dropping the comment and the unknown emu5.
    QVERIFY(writeFile(iniPath(), "; my tools\r\nemu5=zz\r\npcecc=old\r\npcecc=older\r\n"));
    MainWindowFixture main;
    TForm1 &window = *main.window();
    QCOMPARE(window.commands().CcPath, QStringLiteral("old"));
    main.trigger("Saveoptions1");
    QCOMPARE(readFile(iniPath()), QByteArray("emu0=\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=old\r\npceas=\r\n"));
}

void TestSettingsStore::unreadableFileReportsAndKeepsCommands()
{
    MainWindowFixture main;
    TForm1 &window = *main.window();
    window.commands().CcPath = QStringLiteral("kept");
    // A folder in place of the file is no settings file: nothing to read, nothing reported.
    QVERIFY(QDir().mkdir(iniPath()));
    main.trigger("Loadoptions1");
    QVERIFY(main.boxes.isEmpty());
    QCOMPARE(window.commands().CcPath, QStringLiteral("kept"));
    QVERIFY(QDir().rmdir(iniPath()));

    // A file that passes the open probe but cannot be read.
    QVERIFY(writeFile(iniPath(), "pcecc=other\r\n"));
    // Reading now fails after the open check passes: one critical box naming the file, the
    // commands kept, and the status left at the in-progress text instead of "Preferences loaded.".
    main.readFaults.failing = true;
    main.trigger("Loadoptions1");
    QCOMPARE(main.boxes.size(), 1);
    QCOMPARE(main.boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(iniPath()));
    QCOMPARE(main.boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(main.boxes[0].icon, MessageIcon::Critical);
    QCOMPARE(window.commands().CcPath, QStringLiteral("kept"));
    QCOMPARE(main.status(), QStringLiteral("Loading preferences..."));
}

// answer is unused in the unchanged row, where questions must stay empty.
void TestSettingsStore::quitAsksToSaveChangedCommands_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<QByteArray>("fileAfter");

    const QByteArray loaded = "pcecc=loaded\r\n";
    // Save writes all seven keys with the typed pcecc; in every other row the file keeps the
    // loaded bytes.
    const QByteArray saved = "emu0=\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=typed\r\npceas=\r\n";
    QTest::newRow("unchanged: no question") << false << -1 << false << true << loaded;
    QTest::newRow("Save") << true << int(SaveAnswer::Save) << false << true << saved;
    QTest::newRow("Discard") << true << int(SaveAnswer::Discard) << false << true << loaded;
    QTest::newRow("Cancel") << true << int(SaveAnswer::Cancel) << false << false << loaded;
    // A failed save stops the quit as Cancel does, and adds one message box.
    QTest::newRow("Save fails") << true << int(SaveAnswer::Save) << true << false << loaded;
}

void TestSettingsStore::quitAsksToSaveChangedCommands()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, quits);
    QFETCH(QByteArray, fileAfter);
    // The file exists before the fixture is made, so the window starts from pcecc=loaded and only
    // the change below counts as changed.
    QVERIFY(writeFile(iniPath(), "pcecc=loaded\r\n"));
    MainWindowFixture main;
    QVERIFY(main.show());
    if (changed)
        main.window()->commands().CcPath = QStringLiteral("typed");
    main.unqueuedAnswer = SaveAnswer(answer);
    // Every write step fails or none does, whatever step and count the hook is given.
    main.writeFaults.failing = [saveFails](WriteStep, int) { return saveFails; };

    main.trigger("Quit1");
    // The question names the settings file, and is asked once.
    QCOMPARE(main.questions, changed ? QStringList{iniPath()} : QStringList());
    QCOMPARE(!main.window()->isVisible(), quits);
    QCOMPARE(readFile(iniPath()), fileAfter);
    QCOMPARE(main.boxes.size(), saveFails ? 1 : 0);
}

// A folder at the path makes creating the file fail: one box naming the path, the commands kept,
// the status left at the in-progress text, and the folder still in place.
void TestSettingsStore::uncreatableFileReportsAndKeepsOldFile()
{
    MainWindowFixture main;
    TForm1 &window = *main.window();
    window.commands().CcPath = QStringLiteral("kept");
    QVERIFY(QDir().mkdir(iniPath()));
    main.trigger("Saveoptions1");
    QCOMPARE(main.boxes.size(), 1);
    QCOMPARE(main.boxes[0].text, QStringLiteral("Impossible de créer le fichier %1.").arg(iniPath()));
    QCOMPARE(window.commands().CcPath, QStringLiteral("kept"));
    QCOMPARE(main.status(), QStringLiteral("Saving preferences..."));
    QVERIFY(QFileInfo(iniPath()).isDir());
}

// A failure to open names the file; failures while writing or committing report the stream error
// with no file name.
void TestSettingsStore::failedWriteLeavesOldFileWhole_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("message");
    QTest::newRow("open") << int(WriteStep::Open) << QStringLiteral("Impossible de créer le fichier %1.");
    QTest::newRow("write") << int(WriteStep::Write) << QStringLiteral("Erreur d'écriture dans le flux.");
    QTest::newRow("commit") << int(WriteStep::Commit) << QStringLiteral("Erreur d'écriture dans le flux.");
}

void TestSettingsStore::failedWriteLeavesOldFileWhole()
{
    QFETCH(int, failingStep);
    QFETCH(QString, message);
    const QByteArray old("pcecc=old\r\nsomething the user keeps\r\n");
    QVERIFY(writeFile(iniPath(), old));
    MainWindowFixture main;
    TForm1 &window = *main.window();
    window.commands().CcPath = QStringLiteral("new");
    // Only the chosen step fails, so the steps before it really run before the failure.
    main.writeFaults.failing = [failingStep](WriteStep step, int) { return int(step) == failingStep; };
    main.trigger("Saveoptions1");
    QCOMPARE(main.boxes.size(), 1);
    QCOMPARE(main.boxes[0].text, message.contains(QLatin1String("%1")) ? message.arg(iniPath()) : message);
    QCOMPARE(readFile(iniPath()), old);
    QCOMPARE(main.status(), QStringLiteral("Saving preferences..."));
    // Nor may any file matching *.ini.* be left in the settings file's folder after the failure.
    QCOMPARE(QDir(QFileInfo(iniPath()).absolutePath()).entryList({QStringLiteral("*.ini.*")}, QDir::Files), QStringList());
}

// The fixture makes and shows a main window, so the full application main is needed.
QTEST_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
