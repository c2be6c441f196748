// The Run menu's debug commands in the main window, against the fake emulator: the items and
// their keys, breakpoints that move with the text, F5 to a stop with its line marked and the
// registers shown, a step, Stop; and what the user is told when debugging cannot start.
#include "support/fixtures.h"
#include "support/mainwindow.h"
#include "core/watchmemory.h"
#include "debug/breakpointmarks.h"
#include "debug/breakpointsdock.h"
#include "debug/callstackdock.h"
#include "debug/debugcontrols.h"
#include "debug/registersdock.h"
#include "debug/watchdock.h"
#include "editing/formedit.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"

#include <QDateTime>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

// The Run menu's debug commands, driven through the main window with a fake emulator found under
// the name geargrafx; each test gets a new folder and a new window from init.
class TestDebugControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runMenu_data();
    void runMenu();
    void breakpointsMoveWithTheText();
    void debugToAStopStepAndStop();
    void anEmulatorThatGoesAway();
    void unsavedTextIsSavedAndCompiledFirst();
    void aCdImageIsAsNewAsItsTrack();
    void aRebuildIsLoadedOnceItsBuildHasEnded();
    void aTrackRebuiltElsewhereIsLoaded();
    void aBreakpointWithoutCodeIsDrawnWhereItStops();
    void cannotStart_data();
    void cannotStart();
    void watchesAndDataBreakpointsOfTheProject();

private:
    // tutorial1.c, its symbol file and image in a folder, the image and symbols newer.
    void writeProject(bool withSymbols);
    TFormEdit *openSource();
    // The times the fake emulator was told to load an image.
    int loads() const;
    QStringList outputLines() const;

    // A new folder for each test, holding the project files, the emulator link and the fake
    // emulator's log.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindowFixture> m_main;
    // The PATH from before the test, put back by cleanup, since the cannotStart test replaces it.
    QByteArray m_path;
};

// Each test starts from a fresh folder and window, so breakpoints, sessions and files of one test
// do not reach the next.
void TestDebugControls::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = qgetenv("PATH");
    // An emulator command names Geargrafx by its program's name.
    QVERIFY(QFile::link(fixture("../support/fake_geargrafx.py"), m_dir->filePath("geargrafx")));
    m_main = std::make_unique<MainWindowFixture>();
    m_main->window()->commands().EmuPath[0] = QStringLiteral("mednafen");
    m_main->window()->commands().EmuPath[1] = m_dir->filePath("geargrafx");
    // The compile command runs the fixture script exit_with.sh with the argument 0.
    m_main->window()->commands().CcPath = QStringLiteral("sh %1 0").arg(fixture("exit_with.sh"));
    m_main->window()->debugControls()->session()->setAnswerTimeout(1500);
    QVERIFY(m_main->show());
}

void TestDebugControls::cleanup()
{
    // The window goes first, while the folder it uses still exists; then PATH and the fake
    // emulator's variables are put back so that they do not reach the next test.
    m_main.reset();
    qputenv("PATH", m_path);
    qunsetenv("FAKE_GEARGRAFX_FAULT");
    qunsetenv("FAKE_GEARGRAFX_ON");
    qunsetenv("FAKE_GEARGRAFX_LOG");
    qunsetenv("FAKE_GEARGRAFX_RAM");
    m_dir.reset();
}

void TestDebugControls::writeProject(bool withSymbols)
{
    QVERIFY(QFile::copy(fixture("pce-toolchain/tutorial1.c"), m_dir->filePath("tutorial1.c")));
    QStringList outputs{"tutorial1.pce"};
    if (withSymbols) {
        QVERIFY(QFile::copy(fixture("pce-toolchain/tutorial1.sym"), m_dir->filePath("tutorial1.sym")));
        outputs << "tutorial1.sym";
    }
    QFile image(m_dir->filePath("tutorial1.pce"));
    // The image is 0x4000 bytes, 16 KB.
    QVERIFY(image.open(QIODevice::WriteOnly) && image.write(QByteArray(0x4000, '\xea')) == 0x4000);
    image.close();
    // A minute ahead of now, so the outputs are newer than the source just copied and F5 has no
    // reason to compile first.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    for (const QString &name : outputs) {
        QFile file(m_dir->filePath(name));
        // The file has to be open for setFileTime to change it.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(later, QFileDevice::FileModificationTime));
    }
}

TFormEdit *TestDebugControls::openSource()
{
    return m_main->window()->openFile(m_dir->filePath("tutorial1.c"));
}

int TestDebugControls::loads() const
{
    // The fake emulator writes what it receives to this log when FAKE_GEARGRAFX_LOG names it; each
    // load_media is one load. Without a log the count is 0.
    QFile log(m_dir->filePath("received.log"));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("load_media")) : 0;
}

QStringList TestDebugControls::outputLines() const
{
    // Column 0 of each row of the output pane's model, or an empty list when there is no pane.
    QStringList lines;
    OutputPane *pane = m_main->window()->findChild<OutputPane *>();
    if (!pane)
        return lines;
    QAbstractItemModel *model = pane->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->data(model->index(row, 0)).toString();
    return lines;
}

void TestDebugControls::runMenu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("key");
    // Each row gives an action's object name, its text with the & of its mnemonic, and its
    // shortcut; an empty key sequence means there is no shortcut.
    QTest::newRow("debug") << "Debug1" << "&Debug" << QKeySequence(Qt::Key_F5);
    QTest::newRow("step over") << "Stepover1" << "Step &over" << QKeySequence(Qt::Key_F10);
    QTest::newRow("step into") << "Stepinto1" << "Step &into" << QKeySequence(Qt::Key_F11);
    QTest::newRow("step out") << "Stepout1" << "Step o&ut" << QKeySequence(Qt::SHIFT | Qt::Key_F11);
    QTest::newRow("run to cursor") << "Runtocursor1" << "Run to &cursor" << QKeySequence(Qt::CTRL | Qt::Key_F10);
    QTest::newRow("pause") << "Pause1" << "&Pause" << QKeySequence();
    QTest::newRow("stop") << "Stopdebugging1" << "Stop debugging" << QKeySequence(Qt::CTRL | Qt::Key_F2);
    QTest::newRow("breakpoint") << "Togglebreakpoint1" << "Toggle &breakpoint" << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::newRow("add watch") << "Addwatch1" << "Add &watch" << QKeySequence(Qt::SHIFT | Qt::Key_F9);
    QTest::newRow("break on write") << "Breakonwrite1" << "Break on w&rite" << QKeySequence();
    QTest::newRow("break on read") << "Breakonread1" << "Break on r&ead" << QKeySequence();
}

void TestDebugControls::runMenu()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, key);
    auto *menu = m_main->window()->findChild<QMenu *>(QStringLiteral("Run1"));
    QVERIFY(menu);
    const QList<QAction *> items = menu->actions();
    // The five emulator commands, a separator, then the debug commands in their order.
    QCOMPARE(items.size(), 5 + 1 + 11);
    QVERIFY(items[5]->isSeparator());
    QAction *action = m_main->action(name.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), key);
    // The actions belong to the main window, so their shortcuts work whichever child has the
    // focus.
    QCOMPARE(action->parent(), m_main->window());
    const QStringList order{"Debug1", "Stepover1", "Stepinto1", "Stepout1", "Runtocursor1", "Pause1",
                            "Stopdebugging1", "Togglebreakpoint1", "Addwatch1", "Breakonwrite1", "Breakonread1"};
    // Index 6 is the first debug command, just after the separator at 5.
    QCOMPARE(items.indexOf(action), 6 + order.indexOf(name));
    // Without a session only Debug, the breakpoints and the watches do something.
    const bool idleCommand = name == "Debug1" || name == "Togglebreakpoint1" || name == "Addwatch1"
        || name == "Breakonwrite1" || name == "Breakonread1";
    QCOMPARE(action->isEnabled(), idleCommand);
}

void TestDebugControls::breakpointsMoveWithTheText()
{
    writeProject(true);
    TFormEdit *editor = openSource();
    QsciScintilla *text = editor->RichEdit1;
    text->setCursorPosition(5, 0);
    m_main->trigger("Togglebreakpoint1");
    QCOMPARE(breakpointLines(text), QList<int>{6});
    // A click in the breakpoint margin (margin 2) of line 9.
    emit text->marginClicked(2, 8, Qt::NoModifier);
    QCOMPARE(breakpointLines(text), (QList<int>{6, 9}));
    // A second click on the same margin line removes that breakpoint again.
    emit text->marginClicked(2, 8, Qt::NoModifier);
    QCOMPARE(breakpointLines(text), QList<int>{6});
    // Two lines typed above: the breakpoint stays with its text.
    text->insertAt(QStringLiteral("// a\n// b\n"), 0, 0);
    QCOMPARE(breakpointLines(text), QList<int>{8});
    // Closed and opened again in the same program, the file keeps it.
    editor->subWindow()->close(); // the question at the close is answered Discard
    // Closing a subwindow finishes later, so the test waits for the list to be empty.
    QTRY_VERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
    TFormEdit *again = openSource();
    // The marks may be drawn only after the file has opened, hence the wait.
    QTRY_COMPARE(breakpointLines(again->RichEdit1), QList<int>{8});
}

void TestDebugControls::debugToAStopStepAndStop()
{
    writeProject(true);
    TFormEdit *editor = openSource();
    editor->RichEdit1->setCursorPosition(5, 0);
    m_main->trigger("Togglebreakpoint1");
    m_main->trigger("Debug1");
    DebugSession *session = m_main->window()->debugControls()->session();
    // Starting a session is asynchronous; the state reaches Paused only once the fake emulator has
    // reported the stop.
    QTRY_COMPARE(session->state(), DebugSession::State::Paused);
    QCOMPARE(m_main->window()->activeEditor(), editor);
    QCOMPARE(pcLine(editor->RichEdit1), 5);
    RegistersDock *dock = m_main->window()->debugControls()->registersDock();
    QVERIFY(dock && dock->isVisible());
    // The register lines come from the fake emulator's answers.
    QVERIFY(dock->lines().contains("PC $CB5D"));
    QVERIFY(dock->lines().contains("MPR6 $01"));
    QVERIFY(m_main->action("Stepover1")->isEnabled());
    QVERIFY(m_main->action("Stopdebugging1")->isEnabled());
    // While paused there is nothing to pause, so Pause is disabled.
    QVERIFY(!m_main->action("Pause1")->isEnabled());

    // The editor stays the user's: typing while paused.
    editor->RichEdit1->insertAt(QStringLiteral(" "), 9, 0);

    m_main->trigger("Stepover1");
    QTRY_COMPARE(pcLine(editor->RichEdit1), 6);
    QVERIFY(dock->lines().contains("PC $CB65"));

    m_main->trigger("Stopdebugging1");
    // Stop works at once: the state is already Idle with no wait.
    QCOMPARE(session->state(), DebugSession::State::Idle);
    // -1 means no line is marked as the current one.
    QCOMPARE(pcLine(editor->RichEdit1), -1);
    QVERIFY(!m_main->action("Stopdebugging1")->isEnabled());
    QCOMPARE(dock->lines(), QStringList{"Not debugging"});
}

void TestDebugControls::anEmulatorThatGoesAway()
{
    writeProject(true);
    // The fake emulator is told to crash when it receives debug_get_status.
    qputenv("FAKE_GEARGRAFX_FAULT", "crash");
    qputenv("FAKE_GEARGRAFX_ON", "debug_get_status");
    TFormEdit *editor = openSource();
    m_main->trigger("Debug1");
    DebugSession *session = m_main->window()->debugControls()->session();
    QTRY_COMPARE(session->state(), DebugSession::State::Idle);
    QTRY_VERIFY(outputLines().join('\n').contains("Debugging ended: The emulator crashed"));
    QCOMPARE(m_main->window()->activeEditor(), editor);
    QVERIFY(m_main->action("Debug1")->isEnabled());
    QVERIFY(m_main->boxes.isEmpty());
}

// The image is newer than the file on disk, but not than the text in the editor: the game's
// lines would be elsewhere than the editor shows them.
void TestDebugControls::unsavedTextIsSavedAndCompiledFirst()
{
    writeProject(true);
    TFormEdit *editor = openSource();
    // The edit makes the text on disk older than the editor's, even though the image is newer than
    // the file.
    editor->RichEdit1->insertAt(QStringLiteral("// a new first line\n"), 0, 0);
    QVERIFY(editor->hasRealChanges());
    QSignalSpy messages(m_main->window()->findChild<ToolSession *>(), &ToolSession::statusMessage);
    m_main->trigger("Debug1");
    // F5 saves the file before anything else, so the change is already on disk when trigger
    // returns.
    QVERIFY(!editor->hasRealChanges());
    QFile saved(m_dir->filePath("tutorial1.c"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("// a new first line\n#include"));
    // The first status message shows that a compile began after the save.
    QCOMPARE(messages.value(0).value(0).toString(), "Compiling " + m_dir->filePath("tutorial1.c") + " ...");
    QTRY_VERIFY(m_main->window()->debugControls()->session()->isActive());
}

// The cue sheet is written once by hand: F5 goes by its track, built after the source.
void TestDebugControls::aCdImageIsAsNewAsItsTrack()
{
    writeProject(true);
    // A rename keeps the modification time, so the track stays as new as the image writeProject
    // made.
    QVERIFY(QFile::rename(m_dir->filePath("tutorial1.pce"), m_dir->filePath("tutorial1.iso")));
    QFile sheet(m_dir->filePath("tutorial1.cue"));
    QVERIFY(sheet.open(QIODevice::WriteOnly) && sheet.write("FILE \"tutorial1.iso\" BINARY\n") > 0 && sheet.flush());
    // The cue sheet is dated 30 days back, older than the source; if F5 went by the sheet it would
    // compile first.
    QVERIFY(sheet.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    sheet.close();
    openSource();
    QSignalSpy messages(m_main->window()->findChild<ToolSession *>(), &ToolSession::statusMessage);
    m_main->trigger("Debug1");
    QTRY_VERIFY(m_main->window()->debugControls()->session()->isActive());
    // No status message means no compile was started.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).value(0).toString()));
}

void TestDebugControls::aRebuildIsLoadedOnceItsBuildHasEnded()
{
    writeProject(true);
    qputenv("FAKE_GEARGRAFX_LOG", QFile::encodeName(m_dir->filePath("received.log")));
    openSource();
    m_main->trigger("Debug1");
    QTRY_COMPARE(loads(), 1);
    // From here the compile command runs rebuild.sh with the image, symbol file and log paths.
    m_main->window()->commands().CcPath = QStringLiteral("sh %1 %2 %3 %4")
                                              .arg(fixture("rebuild.sh"), m_dir->filePath("tutorial1.pce"),
                                                   m_dir->filePath("tutorial1.sym"), m_dir->filePath("received.log"));
    QSignalSpy messages(m_main->window()->findChild<ToolSession *>(), &ToolSession::statusMessage);
    m_main->trigger("CompileC1");
    // The build's end is reported before trigger returns; the reload is checked after it.
    QCOMPARE(messages.last().at(0).toString(), "Compiled " + m_dir->filePath("tutorial1.c"));
    // The rebuilt image is loaded again in the same session, so there are 2 loads.
    QTRY_COMPARE(loads(), 2);
    QVERIFY(m_main->window()->debugControls()->session()->isActive());
}

// A CD's cue sheet is written once by hand; make rewrites the track and the symbol file.
void TestDebugControls::aTrackRebuiltElsewhereIsLoaded()
{
    writeProject(true);
    QVERIFY(QFile::rename(m_dir->filePath("tutorial1.pce"), m_dir->filePath("tutorial1.iso")));
    QFile sheet(m_dir->filePath("tutorial1.cue"));
    // The cue sheet keeps its new time; only the track and the symbol file are touched later.
    QVERIFY(sheet.open(QIODevice::WriteOnly) && sheet.write("FILE \"tutorial1.iso\" BINARY\n") > 0);
    sheet.close();
    qputenv("FAKE_GEARGRAFX_LOG", QFile::encodeName(m_dir->filePath("received.log")));
    openSource();
    m_main->trigger("Debug1");
    QTRY_COMPARE(loads(), 1);
    for (const char *name : {"tutorial1.iso", "tutorial1.sym"}) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Two minutes ahead, past the minute writeProject gave them, so the running session sees
        // newer files with no compile of its own.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    }
    QTRY_COMPARE(loads(), 2);
}

void TestDebugControls::aBreakpointWithoutCodeIsDrawnWhereItStops()
{
    writeProject(true);
    TFormEdit *editor = openSource();
    editor->RichEdit1->setCursorPosition(0, 0); // #include "huc.h"
    m_main->trigger("Togglebreakpoint1");
    QCOMPARE(breakpointLines(editor->RichEdit1), QList<int>{1});
    m_main->trigger("Debug1");
    DebugSession *session = m_main->window()->debugControls()->session();
    QTRY_COMPARE(session->state(), DebugSession::State::Paused);
    // pcLine is zero-based and breakpointLines counts from 1, so 1 is added; the stop must fall
    // past the #include line.
    const int stop = pcLine(editor->RichEdit1) + 1;
    QVERIFY(stop > 1);
    // Once the stop is known, the breakpoint is drawn on the line where it stopped, not on the
    // line where it was set.
    QTRY_COMPARE(breakpointLines(editor->RichEdit1), QList<int>{stop});
    // Where it is drawn, Ctrl+B clears it.
    editor->RichEdit1->setCursorPosition(stop - 1, 0);
    m_main->trigger("Togglebreakpoint1");
    QVERIFY(breakpointLines(editor->RichEdit1).isEmpty());
}

void TestDebugControls::cannotStart_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("question");
    // setUp names the case to build; box is the start of a message box's text and question the
    // part of a confirmation to find, either of them empty when none is shown. %1 stands for the
    // project folder.
    QTest::newRow("no Geargrafx at all") << "no emulator" << "Debugging needs Geargrafx 1.7.8 or later" << QString();
    QTest::newRow("compiled, but without debug information")
        << "no symbols" << "There is no symbol file %1/tutorial1.sym.\n\nThe compile command writes it with debug "
                           "information: hucc -gC, or pceas -gA."
        << QString();
    QTest::newRow("an old symbol file, compile declined")
        << "old symbols" << QString() << "%1/tutorial1.sym was written by an older assembler";
    QTest::newRow("an untitled document") << "untitled" << "Save the file and compile it before debugging it." << QString();
}

void TestDebugControls::cannotStart()
{
    QFETCH(QString, setUp);
    QFETCH(QString, box);
    QFETCH(QString, question);
    // Only the "no symbols" case leaves out the symbol file.
    writeProject(setUp != "no symbols");
    if (setUp == "no emulator") {
        // The geargrafx path is cleared and PATH points at a folder that does not exist, so
        // Geargrafx cannot be found by name either; Mednafen in EmuPath[0] does not count for
        // debugging.
        m_main->window()->commands().EmuPath[1].clear();
        qputenv("PATH", QFile::encodeName(m_dir->filePath("nothing-here")));
    }
    if (setUp == "old symbols") {
        QFile file(m_dir->filePath("tutorial1.sym"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is rewritten with this short content and dated ahead, so it is newer than the
        // source and the question comes from what is in it, not from its age.
        QVERIFY(file.write("[symbols]\n00:e000 start\n") > 0);
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    // New1 opens a document that has no file on disk.
    if (setUp == "untitled")
        m_main->trigger("New1");
    else
        openSource();
    m_main->trigger("Debug1");
    // Debugging never starts in any of these cases, so the state is still Idle with no wait.
    QCOMPARE(m_main->window()->debugControls()->session()->state(), DebugSession::State::Idle);
    if (box.isEmpty()) {
        QVERIFY(m_main->boxes.isEmpty());
    } else {
        QCOMPARE(m_main->boxes.size(), 1);
        const QString expected = box.contains("%1") ? box.arg(m_dir->path()) : box;
        QVERIFY2(m_main->boxes[0].text.contains(expected), qPrintable(m_main->boxes[0].text));
    }
    if (question.isEmpty()) {
        QVERIFY(m_main->confirmations.isEmpty());
    } else {
        QCOMPARE(m_main->confirmations.size(), 1);
        QVERIFY2(m_main->confirmations[0].contains(question.arg(m_dir->path())), qPrintable(m_main->confirmations[0]));
        // The question ends by offering the compile; the row's setup declines it, so the session
        // stays Idle.
        QVERIFY(m_main->confirmations[0].endsWith("Compile tutorial1.c now?"));
    }
}

// QTEST_MAIN rather than the GUI-less form, since these tests need widgets and a shown window.
QTEST_MAIN(TestDebugControls)
#include "test_debugcontrols.moc"

// The watch commands on the word at the caret, kept for the project across sessions of the
// program; the docks and the hover at a stop.
void TestDebugControls::watchesAndDataBreakpointsOfTheProject()
{
    // A project of its own: watch.c with its assembler output and symbol file, the same fixtures
    // the resolver tests read.
    for (const char *name : {"watch.c", "watch.s", "watch.sym"})
        QVERIFY(QFile::copy(fixture(QStringLiteral("watch/") + name), m_dir->filePath(name)));
    QFile image(m_dir->filePath("watch.pce"));
    QVERIFY(image.open(QIODevice::WriteOnly) && image.write(QByteArray(0x4000, '\xea')) == 0x4000);
    image.close();
    // The image and symbols are dated ahead so F5 loads them without compiling.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    for (const char *name : {"watch.pce", "watch.sym"}) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(later, QFileDevice::FileModificationTime));
    }
    qputenv("FAKE_GEARGRAFX_RAM", "2FD:2A 00");
    DebugControls *controls = m_main->window()->debugControls();
    TFormEdit *editor = m_main->window()->openFile(m_dir->filePath("watch.c"));
    editor->RichEdit1->setCursorPosition(35, 3); // in "score" of line 36
    // Add watch takes the word under the caret; Break on write below uses the same word.
    m_main->trigger("Addwatch1");
    QCOMPARE(controls->watchDock()->expressions(), QStringList{"score"});
    QVERIFY(controls->watchDock()->isVisible());
    m_main->trigger("Breakonwrite1");
    QCOMPARE(controls->dataBreakpoints().size(), 1);
    QCOMPARE(controls->dataBreakpoints().first().expression, QStringLiteral("score"));
    QTreeWidget *list = controls->breakpointsDock()->tree();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("break on write"));
    // The watch and the data breakpoint are already stored under the project folder before any
    // session starts.
    const ProjectWatches kept = WatchMemory(WatchMemory::defaultFileName()).load(m_dir->path());
    QCOMPARE(kept.expressions, QStringList{"score"});
    QCOMPARE(kept.dataBreakpoints.size(), 1);

    // A stop: the call stack, and the value of a name the mouse rests on.
    m_main->trigger("Togglebreakpoint1");
    // Toggling at the caret adds a line breakpoint, which is listed with the data breakpoint.
    QCOMPARE(list->topLevelItemCount(), 2);
    m_main->trigger("Debug1");
    DebugSession *session = controls->session();
    QTRY_COMPARE(session->state(), DebugSession::State::Paused);
    QTRY_VERIFY(controls->callStackDock() && !controls->callStackDock()->lines().isEmpty());
    QCOMPARE(controls->callStackDock()->lines().first(), QStringLiteral("main  —  watch.c:36"));
    QVERIFY(controls->watchDock()->tree()->topLevelItem(1)->text(1) == QStringLiteral("42"));
    // Resting the mouse on the word opens a call tip with its value, and leaving it closes the tip
    // again.
    const long position = editor->RichEdit1->positionFromLineIndex(35, 3);
    emit editor->RichEdit1->SCN_DWELLSTART(int(position), 0, 0);
    QVERIFY(editor->RichEdit1->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
    emit editor->RichEdit1->SCN_DWELLEND(int(position), 0, 0);
    QVERIFY(!editor->RichEdit1->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));

    // Disabled in the list: kept, listed, not sent; a line's drawn as a ring. Delete removes.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QTRY_VERIFY(!controls->dataBreakpoints().first().enabled);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("watch.c, line 36"));
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QTRY_COMPARE(disabledBreakpointLines(editor->RichEdit1), QList<int>{36});
    QVERIFY(breakpointLines(editor->RichEdit1).isEmpty());
    QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    list->setCurrentItem(list->topLevelItem(0));
    // Delete removes the selected line breakpoint, its disabled mark and its row, leaving the data
    // breakpoint.
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(disabledBreakpointLines(editor->RichEdit1).isEmpty());
    QCOMPARE(list->topLevelItemCount(), 1);
    m_main->trigger("Stopdebugging1");

    // The next run of the program has them back for the project.
    m_main.reset();
    m_main = std::make_unique<MainWindowFixture>();
    QVERIFY(m_main->show());
    editor = m_main->window()->openFile(m_dir->filePath("watch.c"));
    editor->RichEdit1->setCursorPosition(36, 5); // in "frame" of line 37, after its "++"
    m_main->trigger("Addwatch1");
    controls = m_main->window()->debugControls();
    // The stored watch comes back first and the new one is added after it.
    QCOMPARE(controls->watchDock()->expressions(), (QStringList{"score", "frame"}));
    QCOMPARE(controls->dataBreakpoints().size(), 1);
    // The data breakpoint comes back still disabled, as it was left.
    QVERIFY(!controls->dataBreakpoints().first().enabled);
}
