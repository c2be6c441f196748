// The main window: its command table, its status line, its keys, the files it is handed, and
// the reporting of failures.
#include "support/eventloop.h"
#include "support/files.h"
#include "support/mainwindow.h"
#include "support/modalanswer.h"
#include "support/pictures.h"
#include "editing/formedit.h"
#include "core/settingsfile.h"
#include "prefs/formoption.h"
#include "prefs/settingsstore.h"
#include "shell/formabout.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

// The main window is built afresh for each test by the fixture; the settings file is removed
// around every test so one test's saved options never reach another.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase() { loadPictures(); }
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
    void ctrlF4ClosesTheActiveWindow();
    void ctrlF6ActivatesTheNextWindow();
    void openFilesReportsUnreadableAndOpensTheRest();
    void droppedFilesOpen();
    void dialogsOpenWhenStartUpMadeNone_data();
    void dialogsOpenWhenStartUpMadeNone();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindowFixture> m_main;
};

void TestForm1::init()
{
    // Removed before the fixture is made, so the window starts from defaults.
    QFile::remove(SettingsFileName());
    m_dir = std::make_unique<QTemporaryDir>();
    m_main = std::make_unique<MainWindowFixture>();
}

void TestForm1::cleanup()
{
    m_main.reset();
    m_dir.reset();
    // Removed again after the window is gone, so a test that saved options leaves nothing behind.
    QFile::remove(SettingsFileName());
}

void TestForm1::menuBarHoldsTheSevenMenus()
{
    TForm1 &window = *m_main->window();
    QStringList titles;
    // Each entry pairs the menu's object name with its title, so one comparison checks both, in
    // order.
    for (QAction *menu : window.menuBar()->actions())
        titles << menu->menu()->objectName() + QLatin1Char('=') + menu->text();
    QCOMPARE(titles, QStringList({"file1=&File", "edit1=&Edit", "Compile1=&Compile", "Run1=&Run",
                                  "Option1=&Option", "Window1=&Window", "Help1=&Help"}));
    // Separators sit where the table puts them.
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("file1"))->actions().at(5)->objectName(), QStringLiteral("N1"));
    const QList<QAction *> editItems = window.findChild<QMenu *>(QStringLiteral("edit1"))->actions();
    // Fourteen actions: four items, a separator, four more, a separator at 9, then four navigation
    // items after it.
    QCOMPARE(editItems.size(), 14);
    QVERIFY(editItems.at(4)->isSeparator());
    QVERIFY(editItems.at(9)->isSeparator()); // before source navigation
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("Compile1"))->actions().at(1)->objectName(), QStringLiteral("N3"));
    // The separator at 7 sits just above the project items at 8 and 9 in the command table.
    QVERIFY(window.findChild<QMenu *>(QStringLiteral("Compile1"))->actions().at(7)->isSeparator()); // before the project
    QCOMPARE(window.findChild<QMenu *>(QStringLiteral("Option1"))->actions().at(1)->objectName(), QStringLiteral("N2"));
}

// Each row gives a menu, a position in it, the item's object name, caption and shortcut; gaps in
// the positions hold separators or items this table does not list.
void TestForm1::commandTable_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    const struct { const char *menu; int position; const char *item, *caption, *shortcut; } rows[] = {
        {"file1", 0, "New1", "&New", ""}, {"file1", 1, "Open1", "&Open...", "F3"},
        {"file1", 2, "Save1", "&Save", "F2"}, {"file1", 3, "SaveAs1", "Save &As...", ""},
        {"file1", 4, "Close1", "&Close", ""}, {"file1", 6, "Quit1", "&Quit", "Ctrl+Q"},
        {"edit1", 0, "Cut1", "&Cut", "Ctrl+X"}, {"edit1", 1, "Copy1", "Copy", "Ctrl+C"},
        {"edit1", 2, "Paste1", "Paste", "Ctrl+V"}, {"edit1", 3, "Clear1", "Clear", ""},
        {"edit1", 5, "Find1", "&Find...", "Ctrl+F"}, {"edit1", 6, "Replace1", "&Replace...", "Ctrl+H"},
        {"edit1", 7, "Gotoline1", "&Go to line...", "Ctrl+G"},
        {"edit1", 8, "Findinfiles1", "Find in &files...", "Ctrl+Shift+F"},
        {"Compile1", 0, "Smartcompile1", "Smart compile", "F9"},
        {"Compile1", 2, "Compileasm1", "Compile asm", ""}, {"Compile1", 3, "CompileC1", "Compile C", ""},
        {"Compile1", 8, "Buildproject1", "&Build project", "Ctrl+F9"},
        {"Compile1", 9, "Cleanproject1", "C&lean project", ""},
        {"Run1", 0, "Runwithemu01", "Run with emu #&0", "Shift+F1"},
        {"Run1", 1, "Runwithemu11", "Run with emu #&1", "Shift+F2"},
        {"Run1", 2, "Runwithemu21", "Run with emu #&2", "Shift+F3"},
        {"Run1", 3, "Runwithemu31", "Run with emu #&3", "Shift+F4"},
        {"Run1", 4, "Runwithemu41", "Run with emu #&4", "Shift+F5"},
        {"Option1", 0, "Preferences1", "&Preferences ...", "Ctrl+O"},
        {"Option1", 2, "Saveoptions1", "&Save options", ""}, {"Option1", 3, "Loadoptions1", "&Load options", ""},
        {"Window1", 0, "Tile1", "&Tile", ""}, {"Window1", 1, "Cascade1", "&Cascade", ""},
        {"Window1", 3, "Rommap1", "ROM map", ""}, {"Window1", 4, "Output1", "Output", ""},
        {"Help1", 0, "About1", "&About ...", "Ctrl+A"},
    };
    // Rows are named after the item's object name.
    for (const auto &row : rows)
        QTest::newRow(row.item) << row.menu << row.position << row.item << row.caption << row.shortcut;
}

void TestForm1::commandTable()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    TForm1 &window = *m_main->window();
    // value returns null past the end, so a menu shorter than the table fails the next check
    // instead of crashing.
    QAction *action = window.findChild<QMenu *>(menu)->actions().value(position);
    QVERIFY(action);
    QCOMPARE(action->objectName(), item);
    QCOMPARE(action->text(), caption);
    // An empty shortcut string gives an empty sequence, so rows without a shortcut require the
    // action to have none.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());
    QVERIFY(!action->isCheckable());
}

void TestForm1::statusLineAtStart()
{
    TForm1 &window = *m_main->window();
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Ostrel IDE"));
    // The frame geometry may settle only after the window is placed, so the comparison retries.
    QTRY_COMPARE(window.frameGeometry(), QRect(205, 136, 435, 300));
    // findChildren returns the labels in the order they were made, which fixes which panel is
    // which.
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
    // Being more than half the bar's width shows the third panel takes the stretch.
    QVERIFY(panels[2]->width() > window.statusBar()->width() / 2);
}

void TestForm1::longStatusMessageDoesNotWidenTheWindow()
{
    TForm1 &window = *m_main->window();
    window.show();
    QTRY_COMPARE(window.frameGeometry().width(), 435);
    const int width = window.width();
    // A message of over five hundred characters, far wider than the window.
    window.ShowStatus(QStringLiteral("Compiling ") + QString(500, QLatin1Char('x')) + QStringLiteral(" ..."));
    // The layouts the new text asks for have run once the loop has caught up: the width stays.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(window.width(), width);
    // The window's minimum size does not grow to fit the status text.
    QVERIFY(window.minimumSizeHint().width() < width);
}

void TestForm1::menuShortcutsWorkWhileTyping_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("about") << "About1" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::newRow("preferences") << "Preferences1" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("open") << "Open1" << QKeySequence(Qt::Key_F3);
    QTest::newRow("save") << "Save1" << QKeySequence(Qt::Key_F2);
    QTest::newRow("smart compile") << "Smartcompile1" << QKeySequence(Qt::Key_F9);
    QTest::newRow("build project") << "Buildproject1" << QKeySequence(Qt::CTRL | Qt::Key_F9);
    QTest::newRow("emu 4") << "Runwithemu41" << QKeySequence(Qt::SHIFT | Qt::Key_F5);
    QTest::newRow("copy") << "Copy1" << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("paste") << "Paste1" << QKeySequence(Qt::CTRL | Qt::Key_V);
}

void TestForm1::menuShortcutsWorkWhileTyping()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    TForm1 &window = *m_main->window();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *editor = new TFormEdit(&window);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("lda #$10"));
    // Looked up by object name in the window.
    auto *action = window.findChild<QAction *>(item);
    // Only the spy sees the command: the handler is what another test covers.
    action->disconnect(&window);
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keySequence(editor->RichEdit1, keys);
    QCOMPARE(triggered.size(), 1);
    // The keys reach the menu command and leave the editor's text as typed.
    QCOMPARE(editor->textBytes(), QByteArray("lda #$10"));
}

void TestForm1::failingCommandIsReportedAndProgramCarriesOn()
{
    TForm1 &window = *m_main->window();
    window.show();
    // A settings file with one CRLF line gives Load options something to read.
    QVERIFY(writeFile(SettingsFileName(), "pcecc=cc\r\n"));
    m_main->readFaults.failing = true;
    window.findChild<QAction *>(QStringLiteral("Loadoptions1"))->trigger();
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(m_main->boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(m_main->boxes[0].icon, MessageIcon::Critical);
    // The message ends with a name ending in ".ini" followed by a full stop.
    QVERIFY(m_main->boxes[0].text.endsWith(QLatin1String(".ini.")));
    // The next command runs normally.
    m_main->readFaults.failing = false;
    window.findChild<QAction *>(QStringLiteral("Loadoptions1"))->trigger();
    // Still one box: the run without the fault reports nothing and puts its result on panel 2.
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(window.statusBar()->findChildren<QLabel *>().at(2)->text(), QStringLiteral("Preferences loaded."));
    QVERIFY(window.isVisible());
}

void TestForm1::quitWithoutRealChangesClosesWithoutAsking()
{
    TForm1 &window = *m_main->window();
    window.show();
    auto *editor = new TFormEdit(&window);
    // Moving the caret sets Modified without touching the text.
    QTest::keyClick(editor->RichEdit1, Qt::Key_Right); // Modified, but no change to the text
    QVERIFY(editor->Modified());
    // A question would be answered Cancel and keep the window open, so a hidden window also shows
    // no question was asked.
    m_main->unqueuedAnswer = SaveAnswer::Cancel;
    window.findChild<QAction *>(QStringLiteral("Quit1"))->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(m_main->questions.isEmpty());
    QVERIFY(m_main->boxes.isEmpty());
    // Quitting writes no settings file.
    QVERIFY(!QFileInfo::exists(SettingsFileName()));
}

void TestForm1::ctrlF4ClosesTheActiveWindow()
{
    QVERIFY(m_main->show());
    QVERIFY(m_main->activate());
    auto *first = new TFormEdit(m_main->window());
    QPointer<TFormEdit> second = new TFormEdit(m_main->window());
    // Modified by a caret move only, so Ctrl+F4 closes it without a question.
    QTest::keyClick(second->RichEdit1, Qt::Key_Down);
    QVERIFY(second->Modified());
    QTest::keyClick(second->RichEdit1, Qt::Key_F4, Qt::ControlModifier);
    // The status is reported at once, while the editor itself goes only after the loop runs, hence
    // the retried check.
    QCOMPARE(m_main->status(), QStringLiteral("Window destroyed."));
    QTRY_VERIFY(second.isNull());
    QCOMPARE(m_main->window()->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_main->window()->activeEditor(), first);
}

void TestForm1::ctrlF6ActivatesTheNextWindow()
{
    QVERIFY(m_main->show());
    QVERIFY(m_main->activate());
    auto *first = new TFormEdit(m_main->window());
    auto *second = new TFormEdit(m_main->window());
    // The editor made last is the active one.
    QCOMPARE(m_main->window()->activeEditor(), second);
    QTest::keyClick(second->RichEdit1, Qt::Key_F6, Qt::ControlModifier);
    // With two windows, the next after the second is the first.
    QCOMPARE(m_main->window()->activeEditor(), first);
}

void TestForm1::openFilesReportsUnreadableAndOpensTheRest()
{
    m_main->window()->show();
    QVERIFY(writeFile(path(QStringLiteral("a.c")), "a"));
    QVERIFY(writeFile(path(QStringLiteral("b.s")), "b"));
    // The missing file sits between two readable ones.
    m_main->window()->openFiles({path(QStringLiteral("a.c")), path(QStringLiteral("missing.c")), path(QStringLiteral("b.s"))});
    QCOMPARE(m_main->boxes.size(), 1);
    QVERIFY(m_main->boxes[0].text.contains(QLatin1String("missing.c")));
    QStringList captions;
    for (QMdiSubWindow *window : m_main->window()->mdiArea()->subWindowList())
        captions << window->windowTitle();
    // The failed open still leaves its untitled window in its place, between the two files that
    // opened.
    QCOMPARE(captions, QStringList({path(QStringLiteral("a.c")), QStringLiteral("New File"), path(QStringLiteral("b.s"))}));
}

void TestForm1::droppedFilesOpen()
{
    m_main->window()->show();
    QVERIFY(writeFile(path(QStringLiteral("dropped.c")), "d"));
    auto *editor = new TFormEdit(m_main->window());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("dropped.c")))});
    data.setText(QStringLiteral("should not be inserted"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->RichEdit1->viewport(), &enter);
    // The drop is only delivered if the enter event was accepted.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->RichEdit1->viewport(), &drop);
    // The text in the drag data is not inserted into the editor it was dropped on; the URL opens
    // the file in a new, active editor instead.
    QCOMPARE(editor->textBytes(), QByteArray());
    QCOMPARE(m_main->window()->activeEditor()->Caption(), path(QStringLiteral("dropped.c")));
    QCOMPARE(m_main->window()->activeEditor()->textBytes(), QByteArray("d"));
}

QTEST_MAIN(TestForm1)
// The two dialogs are made at start-up; a main window without them (another order of start-up,
// or a dialog gone) makes them when asked instead of reaching through a null pointer.
void TestForm1::dialogsOpenWhenStartUpMadeNone_data()
{
    // Kept as bytes because trigger is given a C string.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("Preferences") << QByteArray("Preferences1") << QStringLiteral("TFormOption");
    QTest::newRow("About") << QByteArray("About1") << QStringLiteral("TFormAbout");
}

void TestForm1::dialogsOpenWhenStartUpMadeNone()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, dialogClass);
    // The fixture starts with neither dialog made.
    QVERIFY(!FormOption);
    QVERIFY(!FormAbout);
    QVERIFY(m_main->show());
    QString shown;
    // answerModal runs the command and hands the modal widget to the callback, which records its
    // class and closes it so the command can return.
    QVERIFY(answerModal([&] { m_main->trigger(command.constData()); }, [&](QWidget *modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    }));
    QCOMPARE(shown, dialogClass);
    // Destroying the fixture destroys the main window; the checks below read the two dialog
    // pointers after that.
    m_main.reset();
    // Owned by the main window, and gone with it.
    QVERIFY(!FormOption);
    QVERIFY(!FormAbout);
}

#include "test_form1.moc"
