// The main window: its command table, its status line, start-up and the reporting of failures.
#include "editing/formedit.h"
#include "platform/messagebox.h"
#include "core/filestore.h"
#include "core/settingsfile.h"
#include "core/arguments.h"
#include "shell/form1.h"
#include "shell/startup.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

// QtTest suite for the main window: the menu and command table, the status bar layout, keyboard
// shortcuts while typing in an editor, failure reporting, and start-up through runOstrel, with
// message boxes captured through the hook set in init.
class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuBarHoldsTheSevenMenus();
    void commandTable_data();
    void commandTable();
    void statusLineAtStart();
    void longStatusMessageDoesNotWidenTheWindow();
    void menuShortcutsWorkWhileTyping_data();
    void menuShortcutsWorkWhileTyping();
    void failingCommandIsReportedAndProgramCarriesOn();
    void quitWithoutRealChangesClosesWithoutAsking();
    void startUpShowsMainWindowWithOneEditor();
    void startUpFailureIsShownAndEndsTheProgram();
    void startUpOpensNamedFilesInsteadOfAnEmptyWindow();
    void arguments_data();
    void arguments();

private:
    // A settings file that passes the open probe, whose read then fails.
    static void writeUnreadableSettingsFile();

    QList<MessageBoxRequest> m_boxes;
};

// The file is really written so that the open succeeds; the hook then fails only the read of that
// name. cleanup clears the hook and deletes the file.
void ShellTest::writeUnreadableSettingsFile()
{
    QFile file(SettingsFileName());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("pcecc=x\r\n") > 0);
    setReadFaultHook([](const QString &fileName) { return fileName == SettingsFileName(); });
}

// Only a leftover directory is removed here; the settings file itself is deleted in cleanup, so a
// test starts without one provided the previous cleanup ran.
void ShellTest::init()
{
    m_boxes.clear();
    setMessageBoxHook([this](const MessageBoxRequest &request) { m_boxes << request; });
    QDir().rmdir(SettingsFileName());
}

void ShellTest::cleanup()
{
    setMessageBoxHook({});
    setReadFaultHook({});
    QFile::remove(SettingsFileName());
    QDir().rmdir(SettingsFileName());
}

// Each entry pairs the menu's objectName with its caption, so both order and naming are checked.
// The separator indices match the gaps in the commandTable positions: file1 skips 5, Compile1 and
// Option1 skip 1.
void ShellTest::menuBarHoldsTheSevenMenus()
{
    TForm1 window;
    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        titles << menu->menu()->objectName() + QLatin1Char('=') + menu->text();
    QCOMPARE(titles, QStringList({"file1=&File", "edit1=&Edit", "Compile1=&Compile", "Run1=&Run",
                                  "Option1=&Option", "Window1=&Window", "Help1=&Help"}));
    // Separators sit where the table puts them.
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("file1"))->actions().at(5)->objectName(), QStringLiteral("N1"));
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("Compile1"))->actions().at(1)->objectName(), QStringLiteral("N3"));
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("Option1"))->actions().at(1)->objectName(), QStringLiteral("N2"));
}

void ShellTest::commandTable_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // Positions count separators, so they skip the separator slots; an empty shortcut string
    // builds an empty QKeySequence, which is what an action without a shortcut reports.
    const struct { const char *menu; int position; const char *item, *caption, *shortcut; } rows[] = {
        {"file1", 0, "New1", "&New", ""}, {"file1", 1, "Open1", "&Open...", "F3"},
        {"file1", 2, "Save1", "&Save", "F2"}, {"file1", 3, "SaveAs1", "Save &As...", ""},
        {"file1", 4, "Close1", "&Close", ""}, {"file1", 6, "Quit1", "&Quit", "Ctrl+Q"},
        {"edit1", 0, "Cut1", "&Cut", "Ctrl+X"}, {"edit1", 1, "Copy1", "Copy", "Ctrl+C"},
        {"edit1", 2, "Paste1", "Paste", "Ctrl+V"}, {"edit1", 3, "Clear1", "Clear", ""},
        {"Compile1", 0, "Smartcompile1", "Smart compile", "F9"},
        {"Compile1", 2, "Compileasm1", "Compile asm", ""}, {"Compile1", 3, "CompileC1", "Compile C", ""},
        {"Run1", 0, "Runwithemu01", "Run with emu #&0", "Shift+F1"},
        {"Run1", 1, "Runwithemu11", "Run with emu #&1", "Shift+F2"},
        {"Run1", 2, "Runwithemu21", "Run with emu #&2", "Shift+F3"},
        {"Run1", 3, "Runwithemu31", "Run with emu #&3", "Shift+F4"},
        {"Run1", 4, "Runwithemu41", "Run with emu #&4", "Shift+F5"},
        {"Option1", 0, "Preferences1", "&Preferences ...", "Ctrl+O"},
        {"Option1", 2, "Saveoptions1", "&Save options", ""}, {"Option1", 3, "Loadoptions1", "&Load options", ""},
        {"Window1", 0, "Tile1", "&Tile", ""}, {"Window1", 1, "Cascade1", "&Cascade", ""},
        {"Help1", 0, "About1", "&About ...", "Ctrl+A"},
    };
    for (const auto &row : rows)
        QTest::newRow(row.item) << row.menu << row.position << row.item << row.caption << row.shortcut;
}

void ShellTest::commandTable()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    TForm1 window;
    // value() returns null for an index out of range, which the QVERIFY below catches instead of
    // crashing.
    QAction *action = window.findChild<QMenu *>(menu)->actions().value(position);
    QVERIFY(action);
    QCOMPARE(action->objectName(), item);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());
    QVERIFY(!action->isCheckable());
}

void ShellTest::statusLineAtStart()
{
    TForm1 window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrel IDE"));
    // QTRY_COMPARE keeps polling because the window manager places the frame asynchronously after
    // show.
    QTRY_COMPARE(window.frameGeometry(), QRect(205, 136, 435, 300));
    const QList<QLabel *> panels = window.statusBar()->findChildren<QLabel *>();
    QCOMPARE(panels.size(), 3);
    QCOMPARE(panels[0]->text(), QStringLiteral("mode"));
    QCOMPARE(panels[0]->alignment(), Qt::AlignCenter);
    QCOMPARE(panels[0]->width(), 50);
    QCOMPARE(panels[1]->text(), QString());
    QCOMPARE(panels[1]->width(), 50);
    QCOMPARE(panels[2]->text(), QString());
    for (QLabel *panel : panels)
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    // The third panel has all the room right of the second one.
    QVERIFY(panels[2]->geometry().left() > panels[1]->geometry().right());
    // The third panel must take the remaining width, more than half of the status bar.
    QVERIFY(panels[2]->width() > window.statusBar()->width() / 2);
}

// A 500-character message must neither grow the window nor raise its minimum width hint above the
// current width.
void ShellTest::longStatusMessageDoesNotWidenTheWindow()
{
    TForm1 window;
    window.show();
    QTRY_COMPARE(window.frameGeometry().width(), 435);
    const int width = window.width();
    window.ShowStatus(QStringLiteral("Compiling ") + QString(500, QLatin1Char('x')) + QStringLiteral(" ..."));
    QTest::qWait(20);
    QCOMPARE(window.width(), width);
    QVERIFY(window.minimumSizeHint().width() < width);
}

void ShellTest::menuShortcutsWorkWhileTyping_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("about") << "About1" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::newRow("preferences") << "Preferences1" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("open") << "Open1" << QKeySequence(Qt::Key_F3);
    QTest::newRow("save") << "Save1" << QKeySequence(Qt::Key_F2);
    QTest::newRow("smart compile") << "Smartcompile1" << QKeySequence(Qt::Key_F9);
    QTest::newRow("emu 4") << "Runwithemu41" << QKeySequence(Qt::SHIFT | Qt::Key_F5);
    QTest::newRow("copy") << "Copy1" << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("paste") << "Paste1" << QKeySequence(Qt::CTRL | Qt::Key_V);
}

void ShellTest::menuShortcutsWorkWhileTyping()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    TForm1 window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The editor is a child of the main window, so key events sent to its text widget also reach
    // the window's shortcuts.
    auto *editor = new TFormEdit(&window);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("lda #$10"));
    auto *action = window.findChild<QAction *>(item);
    // Only the spy sees the command: the handler is what another test covers.
    action->disconnect(&window);
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keySequence(editor->RichEdit1, keys);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(editor->textBytes(), QByteArray("lda #$10"));
}

// The first load fails and reports one box; after the hook is cleared, the second load succeeds
// without a new box, and the window stays open.
void ShellTest::failingCommandIsReportedAndProgramCarriesOn()
{
    TForm1 window;
    window.show();
    writeUnreadableSettingsFile();
    window.findChild<QAction *>(QStringLiteral("Loadoptions1"))->trigger();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(m_boxes[0].icon, MessageIcon::Critical);
    // The message ends with the file name followed by a period, so it ends in ".ini.".
    QVERIFY(m_boxes[0].text.endsWith(QLatin1String(".ini.")));
    // The next command runs normally.
    setReadFaultHook({});
    window.findChild<QAction *>(QStringLiteral("Loadoptions1"))->trigger();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(window.statusBar()->findChildren<QLabel *>().at(2)->text(), QStringLiteral("Preferences loaded."));
    QVERIFY(window.isVisible());
}

// A Right arrow sets Modified without changing the text. Quit must still close at once, without a
// save question, a message box, or a settings file being written.
void ShellTest::quitWithoutRealChangesClosesWithoutAsking()
{
    TForm1 window;
    window.show();
    auto *editor = new TFormEdit(&window);
    QTest::keyClick(editor->RichEdit1, Qt::Key_Right); // Modified, but no change to the text
    QVERIFY(editor->Modified);
    QStringList questions;
    setSaveQuestionHook([&](const QString &caption) {
        questions << caption;
        return SaveAnswer::Cancel;
    });
    window.findChild<QAction *>(QStringLiteral("Quit1"))->trigger();
    setSaveQuestionHook({});
    QVERIFY(!window.isVisible());
    QVERIFY(questions.isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(SettingsFileName()));
}

// The single-shot lambda runs once runOstrel starts its event loop. A failing QVERIFY inside it
// returns only from the lambda, so the checked flag shows it got to the end; quitting must then
// return 0 and leave Form1 null.
void ShellTest::startUpShowsMainWindowWithOneEditor()
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QVERIFY(Form1);
        QVERIFY(Form1->isVisible());
        const QList<QMdiSubWindow *> windows = Form1->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->windowTitle(), QStringLiteral("New File"));
        QCOMPARE(Form1->activeEditor()->textBytes(), QByteArray());
        checked = true;
        Form1->findChild<QAction *>(QStringLiteral("Quit1"))->trigger();
    });
    QCOMPARE(runOstrel(), 0);
    QVERIFY(checked);
    QVERIFY(!Form1);
}

// The box hook records whether a visible TForm1 existed when the error was shown. The guard ends a
// hung loop with exit code 1 after five seconds; guard.isActive proves runOstrel returned before
// that, and with 0 despite the failure.
void ShellTest::startUpFailureIsShownAndEndsTheProgram()
{
    // Reading the settings file fails while the main window is built.
    writeUnreadableSettingsFile();
    bool mainWindowShown = false;
    setMessageBoxHook([&](const MessageBoxRequest &request) {
        m_boxes << request;
        for (QWidget *widget : QApplication::topLevelWidgets())
            mainWindowShown |= qobject_cast<TForm1 *>(widget) && widget->isVisible();
    });
    // Should start-up wrongly go on into the event loop, end it rather than hang.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QCOMPARE(runOstrel(), 0);
    QVERIFY(guard.isActive());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(SettingsFileName()));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(m_boxes[0].icon, MessageIcon::Critical);
    QVERIFY(!mainWindowShown);
    QVERIFY(!Form1);
}

// Names are resolved against the current directory, so captions show full paths. Two windows are
// expected: the opened file, then one titled "New File", plus exactly one box naming the missing
// file. The current directory is not restored afterwards.
void ShellTest::startUpOpensNamedFilesInsteadOfAnEmptyWindow()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a b.c")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("int a;");
    file.close();
    QDir::setCurrent(dir.path());
    QStringList captions;
    QTimer::singleShot(0, [&] {
        for (QMdiSubWindow *window : Form1->mdiArea()->subWindowList())
            captions << window->windowTitle();
        Form1->close();
    });
    QCOMPARE(runOstrel({QStringLiteral("a b.c"), QStringLiteral("missing.s")}), 0);
    QCOMPARE(captions, QStringList({dir.filePath(QStringLiteral("a b.c")), QStringLiteral("New File")}));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(dir.filePath(QStringLiteral("missing.s"))));
}

// Help, version and error return no files even when names come first; "--" ends option parsing, so
// later dashed words become names, and a lone "-" is always a name.
void ShellTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("files");
    const int run = int(Arguments::Action::Run), help = int(Arguments::Action::Help),
              version = int(Arguments::Action::Version), error = int(Arguments::Action::Error);
    QTest::newRow("none") << QStringList() << run << QStringList();
    QTest::newRow("files") << QStringList({"a.c", "b c.s"}) << run << QStringList({"a.c", "b c.s"});
    QTest::newRow("help") << QStringList({"a.c", "--help"}) << help << QStringList();
    QTest::newRow("short help") << QStringList({"-h"}) << help << QStringList();
    QTest::newRow("version") << QStringList({"--version"}) << version << QStringList();
    QTest::newRow("unknown option") << QStringList({"a.c", "--frob"}) << error << QStringList();
    QTest::newRow("dash file after --") << QStringList({"--", "-x.c", "--help"}) << run << QStringList({"-x.c", "--help"});
    QTest::newRow("lone dash is a name") << QStringList({"-"}) << run << QStringList({"-"});
}

void ShellTest::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QStringList, files);
    const Arguments parsed = parseArguments(arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.files, files);
    // error text is non-empty exactly when the action is Error.
    QCOMPARE(parsed.error.isEmpty(), action != int(Arguments::Action::Error));
}

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
