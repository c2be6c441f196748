// The tool session's Build project and Clean project, with a fake make: where make runs and with
// what, what the status line says, which documents are saved first, the links of a recursive
// build, and the image that the run commands start afterwards.
#include "support/editorhost.h"
#include "support/faketool.h"
#include "support/files.h"
#include "support/pressstop.h"
#include "core/projectfiles.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "platform/application.h"
#include "editing/linenotes.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"
#include "toolrun/outputview.h"
#include "toolrun/toolsession.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Registers MakeGoal with Qt's meta-type system, so that buildReportsHowMakeEnded_data can put it
// in a column and the test can QFETCH it back.
Q_DECLARE_METATYPE(ToolSession::MakeGoal)

class TestBuildProject : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets new temporary folders, a new fake tool, host and session, and a status line
    // that reads "before". A test can only pass its status check if the build really set the
    // status.
    void init();
    // The host goes first, and m_session goes with the host's window, so m_session must not be
    // touched after this. PATH is put back before m_bin, which holds the fake make, is removed.
    void cleanup();

    void buildReportsHowMakeEnded_data();
    void buildReportsHowMakeEnded();
    void withoutAMakefileNothingRuns();
    void untitledDocumentIsNeitherSavedNorBuiltFrom();
    void changedDocumentsInsideTheProjectAreSavedFirst();
    void failedSaveBuildsNothing();
    void errorsOfASubfolderAreLinks();
    void runStartsTheImageTheBuildMade();
    void aFolderIsBuiltAsItIs();
    void anImageNamedStartsAsItIs();

private:
    TFormEdit *activeEditor() const { return m_host->editorWindows().active(); }
    QMdiArea *area() const { return m_host->editorWindows().area(); }
    // As the Build project and Clean project items do: on the active editor, an Exception shown.
    void build(ToolSession::MakeGoal goal = ToolSession::MakeGoal::Build)
    {
        runGuarded([&] { m_session->build(activeEditor(), goal); });
    }
    // The folder is resolved with canonicalPath, so expected paths contain no symbolic links. The
    // working folders in the tool's log are compared in that same form.
    QString path(const QString &relativeName) const { return QDir(folder()).filePath(relativeName); }
    QString folder() const { return QDir(m_dir->path()).canonicalPath(); }
    // Writes a file of the project, making its folders.
    bool put(const QString &relativeName, const QByteArray &bytes) const;
    // Gives nullptr when the file could not be written, so QVERIFY(openFile(...)) stops the test
    // before any editor is used.
    TFormEdit *openFile(const QString &relativeName, const QByteArray &text = "int x;\n");
    OutputPane *pane() const { return m_session->outputPane(); }
    // Joins the display text of every row with newlines, so the tests can check prefixes such as
    // "Running: make -w\nIn folder: ...".
    QString paneText() const;
    // Makes make, found first on PATH, the fake tool; or, with `installed` false, no make at all.
    void installMake(bool installed = true);

    // The project folder. Makefiles and sources are written under its canonical path.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the make link and tool.log, which the fake tool writes each run into.
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<FakeEditorHost> m_host;
    // The run tests set EmuPath[0] on this member only after the session has been made.
    ToolCommands m_commands;
    ToolSession *m_session = nullptr; // the host's window owns it
    // PATH as it was in init. installMake puts it after m_bin, and cleanup restores it.
    QByteArray m_path;
};

void TestBuildProject::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_bin = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_bin->isValid());
    // Any project search that climbs upward would find that makefile, which would break the
    // no-Makefile case and the expected folders.
    if (findProject(m_dir->path()))
        QSKIP("a folder above the temporary folder holds a makefile");
    // Saved before installMake rewrites PATH.
    m_path = qgetenv("PATH");
    m_tool = std::make_unique<FakeTool>(m_bin->filePath(QStringLiteral("tool.log")));
    m_host = std::make_unique<FakeEditorHost>();
    m_commands = ToolCommands();
    m_session = new ToolSession(m_host->window(), m_host->editorWindows(), m_commands);
    // Forwards each status message to the host, so m_host->status() always holds the most recent
    // one.
    connect(m_session, &ToolSession::statusMessage, this, [this](const QString &text) { m_host->ShowStatus(text); });
    QVERIFY(m_host->show());
    m_host->ShowStatus(QStringLiteral("before"));
    // By default every test has the fake make first on PATH.
    installMake();
}

void TestBuildProject::cleanup()
{
    m_host.reset();
    m_tool.reset();
    qputenv("PATH", m_path);
    m_bin.reset();
    m_dir.reset();
}

void TestBuildProject::installMake(bool installed)
{
    const QString make = m_bin->filePath(QStringLiteral("make"));
    // Removes any earlier link first, because QFile::link fails when the target exists, and
    // buildReportsHowMakeEnded calls this a second time after init.
    QFile::remove(make);
    if (installed)
        QVERIFY(QFile::link(FakeTool::path(), make));
    // With make, PATH becomes "<bin>:<old PATH>", so the fake shadows any real make. Without it,
    // PATH is only "<bin>", where nothing named make remains.
    qputenv("PATH", QFile::encodeName(m_bin->path()) + (installed ? ":" + m_path : QByteArray()));
}

bool TestBuildProject::put(const QString &relativeName, const QByteArray &bytes) const
{
    // Creates the parent folders first; for "src/lib/util.c" that means src/lib. The && skips the
    // write if mkpath fails.
    return QDir().mkpath(QFileInfo(path(relativeName)).absolutePath()) && writeFile(path(relativeName), bytes);
}

TFormEdit *TestBuildProject::openFile(const QString &relativeName, const QByteArray &text)
{
    return put(relativeName, text) ? m_host->open(path(relativeName)) : nullptr;
}

QString TestBuildProject::paneText() const
{
    QStringList lines;
    for (int row = 0; row < pane()->model()->rowCount(); ++row)
        lines << pane()->model()->index(row).data().toString();
    return lines.join(u'\n');
}

void TestBuildProject::buildReportsHowMakeEnded_data()
{
    QTest::addColumn<ToolSession::MakeGoal>("goal");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("makeInstalled");
    QTest::addColumn<bool>("pressStop");
    QTest::addColumn<QStringList>("arguments");
    // arguments are what make receives after the working folder, which is always the first entry
    // of the tool's log.
    QTest::addColumn<QString>("status"); // the status line's last message; %1 is the folder

    QTest::newRow("built") << ToolSession::MakeGoal::Build << 0 << true << false << QStringList{"-w"} << "Built %1";
    QTest::newRow("cleaned") << ToolSession::MakeGoal::Clean << 0 << true << false << QStringList{"-w", "clean"}
                             << "Cleaned %1";
    QTest::newRow("make failed") << ToolSession::MakeGoal::Build << 2 << true << false << QStringList{"-w"}
                                 << "Build failed: %1 (exit code 2)";
    QTest::newRow("clean failed") << ToolSession::MakeGoal::Clean << 2 << true << false << QStringList{"-w", "clean"}
                                  << "Clean failed: %1 (exit code 2)";
    // make is absent, so nothing is logged and no arguments are expected.
    QTest::newRow("no make installed") << ToolSession::MakeGoal::Build << 0 << false << false << QStringList{}
                                       << "Build failed: %1 (could not start)";
    // The fake would exit with 0, but pressing stop makes the run end as stopped instead.
    QTest::newRow("stopped") << ToolSession::MakeGoal::Build << 0 << true << true << QStringList{"-w"}
                             << "Build failed: %1 (stopped)";
}

// The file lies two folders below the Makefile: make runs in the Makefile's folder.
void TestBuildProject::buildReportsHowMakeEnded()
{
    QFETCH(ToolSession::MakeGoal, goal);
    QFETCH(int, exitCode);
    QFETCH(bool, makeInstalled);
    QFETCH(bool, pressStop);
    QFETCH(QStringList, arguments);
    QFETCH(QString, status);
    // The Makefile sits at the top and the file two folders down, so the folder is found by
    // searching upward from src/lib.
    QVERIFY(put(QStringLiteral("Makefile"), "all:\n"));
    QVERIFY(openFile(QStringLiteral("src/lib/util.c")));
    // Runs again after init's call, to keep make or remove it as the row asks.
    installMake(makeInstalled);
    m_tool->setExitCode(exitCode);
    if (pressStop)
        m_tool->setSleepSeconds(30);
    const PressStop stopper(pressStop);
    // The spy records messages in order, so entry 0 is the message that announced the start.
    QSignalSpy messages(m_session, &ToolSession::statusMessage);

    build(goal);

    const QString shown = QDir::toNativeSeparators(folder());
    const bool clean = goal == ToolSession::MakeGoal::Clean;
    QCOMPARE(messages.value(0).value(0).toString(),
             QStringLiteral("%1 %2 ...").arg(clean ? "Cleaning" : "Building", shown));
    // The row's last message with the folder filled in, e.g. "Build failed: /tmp/x (exit code 2)".
    QCOMPARE(m_host->status(), status.arg(shown));
    // For a clean run the log reads {folder, "-w", "clean"}. It is empty when make could not
    // start, because the fake never ran.
    QCOMPARE(m_tool->log(), makeInstalled ? QStringList{folder()} + arguments : QStringList{});
    const QString commandLine = clean ? QStringLiteral("make -w clean") : QStringLiteral("make -w");
    // The pane names the command and the folder even when make cannot start.
    QVERIFY(paneText().startsWith(QStringLiteral("Running: %1\nIn folder: %2").arg(commandLine, shown)));
    // No row shows a message box; results go only to the status line and the pane.
    QVERIFY(m_host->boxes.isEmpty());
}

void TestBuildProject::withoutAMakefileNothingRuns()
{
    QVERIFY(openFile(QStringLiteral("game/main.c")));
    build();
    // The status names the file's own folder, game, because no Makefile exists there or in any
    // folder above it.
    const QString shown = QDir::toNativeSeparators(path(QStringLiteral("game")));
    QCOMPARE(m_host->status(), QStringLiteral("Build failed: no Makefile in %1 or above").arg(shown));
    QVERIFY(paneText().contains(shown));
    QCOMPARE(m_tool->log(), QStringList());
}

void TestBuildProject::untitledDocumentIsNeitherSavedNorBuiltFrom()
{
    // This editor has no file behind it. Its typed text must survive the build unsaved, and no
    // save dialog may appear.
    auto *untitled = new TFormEdit(m_host.get());
    QTest::keyClicks(untitled->RichEdit1, QStringLiteral("int y;"));
    build();
    QCOMPARE(m_tool->log(), QStringList());
    QVERIFY(m_host->dialogs.isEmpty()); // no save dialog
    QVERIFY(untitled->hasRealChanges());
    QCOMPARE(m_host->status(), QStringLiteral("Build failed: New File (not saved)"));
}

void TestBuildProject::changedDocumentsInsideTheProjectAreSavedFirst()
{
    // The project is p. a.c lies inside p, c.c lies outside it, b.c is open but unchanged, and an
    // untitled document is also open.
    QVERIFY(put(QStringLiteral("p/Makefile"), "all:\n"));
    TFormEdit *inside = openFile(QStringLiteral("p/sub/a.c"));
    TFormEdit *unchanged = openFile(QStringLiteral("p/b.c"));
    TFormEdit *outside = openFile(QStringLiteral("other/c.c"));
    auto *untitled = new TFormEdit(m_host.get());
    for (TFormEdit *editor : {inside, outside, untitled})
        QTest::keyClicks(editor->RichEdit1, QStringLiteral("/**/"));
    // Recorded so the test can show that the build did not rewrite an unchanged document.
    const QDateTime unchangedTime = QFileInfo(unchanged->Caption()).lastModified();
    // Built from the file inside, whichever window is active.
    area()->setActiveSubWindow(inside->subWindow());
    // Reset, so only changes to Modified made during the build are counted.
    m_host->modifiedChanges = 0;
    build();

    QCOMPARE(readFile(inside->Caption()), QByteArray("/**/int x;\n"));
    QVERIFY(!inside->hasRealChanges());
    QCOMPARE(readFile(outside->Caption()), QByteArray("int x;\n"));
    QVERIFY(outside->hasRealChanges());
    QVERIFY(untitled->hasRealChanges());
    QCOMPARE(QFileInfo(unchanged->Caption()).lastModified(), unchangedTime);
    // The first log entry is the working folder, which is p and not the folder of p/sub/a.c.
    QCOMPARE(m_tool->log().value(0), path(QStringLiteral("p")));
    // The saved active document is no longer Modified, and the host was told.
    QCOMPARE(activeEditor(), inside);
    QVERIFY(!inside->Modified());
    QVERIFY(m_host->modifiedChanges > 0);
}

void TestBuildProject::failedSaveBuildsNothing()
{
    QVERIFY(put(QStringLiteral("Makefile"), "all:\n"));
    TFormEdit *editor = openFile(QStringLiteral("a.c"));
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("/**/"));
    // The save fails at its commit step, so the file on disk keeps its old text.
    m_host->writeFaults.failAt(WriteStep::Commit);
    build();
    QCOMPARE(m_host->boxes.size(), 1); // the save's own report
    QCOMPARE(m_tool->log(), QStringList());
    QCOMPARE(readFile(editor->Caption()), QByteArray("int x;\n"));
    QVERIFY(editor->hasRealChanges());
    // The status names both the project folder and the file that could not be saved.
    QCOMPARE(m_host->status(), QStringLiteral("Build failed: %1 (%2 not saved)")
                                   .arg(QDir::toNativeSeparators(folder()), editor->Caption()));
}

void TestBuildProject::errorsOfASubfolderAreLinks()
{
    // The top Makefile runs make in lib, and lib's Makefile compiles util.c there. This is a
    // two-level build.
    QVERIFY(put(QStringLiteral("Makefile"), "all:\n\t$(MAKE) -C lib\n"));
    QVERIFY(put(QStringLiteral("lib/Makefile"), "all:\n\tcc util.c\n"));
    TFormEdit *main = openFile(QStringLiteral("main.c"));
    QVERIFY(put(QStringLiteral("lib/util.c"), "int a;\nint b = ;\n"));
    const QString lib = path(QStringLiteral("lib"));
    // The output mimics make -w: Entering and Leaving lines tell which folder each relative name
    // belongs to. For example, util.c(2) is read in lib.
    m_tool->setOutput(QStringLiteral("make: Entering directory '%1'\nmake -C lib\n"
                                     "make[1]: Entering directory '%2'\nutil.c(2): Error: Expression expected\n"
                                     "make[1]: *** [Makefile:2: all] Error 1\nmake[1]: Leaving directory '%2'\n"
                                     "make: *** [Makefile:2: all] Error 2\nmake: Leaving directory '%1'")
                          .arg(folder(), lib)
                          .toUtf8());
    m_tool->setExitCode(2);
    area()->setActiveSubWindow(main->subWindow());

    build();

    std::vector<QString> places;
    // Each diagnostic is turned into a path relative to the project plus its line, e.g.
    // "lib/util.c:2".
    for (const Diagnostic &diagnostic : pane()->diagnostics())
        places.push_back(QStringLiteral("%1:%2").arg(QDir(folder()).relativeFilePath(diagnostic.file)).arg(diagnostic.line));
    // The diagnostics are in output order: the compiler error, then make[1]'s Makefile:2 read in
    // lib, then the top make's Makefile:2.
    QCOMPARE(places, (std::vector<QString>{"lib/util.c:2", "lib/Makefile:2", "Makefile:2"}));
    // The first diagnostic is shown; F8 opens its file at its line, marked.
    const QModelIndexList selected = pane()->view()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QVERIFY(selected[0].data().toString().startsWith(QLatin1String("util.c(2)")));
    m_session->nextError();
    auto *opened = qobject_cast<TFormEdit *>(area()->currentSubWindow()->widget());
    QCOMPARE(opened->Caption(), path(QStringLiteral("lib/util.c")));
    int line = -1, index = -1;
    opened->RichEdit1->getCursorPosition(&line, &index);
    // QScintilla counts lines from 0, so 1 is util.c's second line.
    QCOMPARE(line, 1);
    QVERIFY(opened->RichEdit1->markersAtLine(1) != 0);
    // Shift+F8 wraps round to make's own line in the top folder.
    m_session->previousError();
    opened = qobject_cast<TFormEdit *>(area()->currentSubWindow()->widget());
    QCOMPARE(opened->Caption(), path(QStringLiteral("Makefile")));
    opened->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
}

void TestBuildProject::runStartsTheImageTheBuildMade()
{
    QVERIFY(put(QStringLiteral("Makefile"), "all:\n"));
    TFormEdit *util = openFile(QStringLiteral("src/util.c"));
    QVERIFY(put(QStringLiteral("out/game.cue"), "FILE game.iso BINARY\n"));
    QVERIFY(put(QStringLiteral("out/game.iso"), ""));
    // The fake is given as the emulator command. The log below shows it received "emu" and then
    // the image.
    m_commands.EmuPath[0] = FakeTool::command(QStringLiteral("emu"));
    area()->setActiveSubWindow(util->subWindow());

    m_session->runEmulator(activeEditor(), 0);
    const QString cue = path(QStringLiteral("out/game.cue"));
    // The emulator runs in the image's folder, out, and is given the cue path.
    QCOMPARE(m_tool->log(), (QStringList{path(QStringLiteral("out")), QStringLiteral("emu"), cue}));
    QVERIFY(paneText().startsWith(QStringLiteral("Running: ") + FakeTool::command(QStringLiteral("emu"))));
    // The first pane line is the command line, and it names the cue.
    QVERIFY(paneText().section(u'\n', 0, 0).contains(cue));

    m_tool->setExitCode(3);
    m_session->runEmulator(activeEditor(), 0);
    // A nonzero exit puts the image path and the code into the status line.
    QCOMPARE(m_host->status(), QStringLiteral("Run failed: %1 (exit code 3)").arg(cue));

    // The file's own image comes first once it exists.
    QVERIFY(put(QStringLiteral("src/util.pce"), ""));
    m_tool->setExitCode(0);
    m_session->runEmulator(activeEditor(), 0);
    QCOMPARE(m_tool->log().value(2), path(QStringLiteral("src/util.pce")));
}

// Build here in the Project dock: make runs in the folder given, not in the project above it, and
// only the documents inside that folder are saved first.
void TestBuildProject::aFolderIsBuiltAsItIs()
{
    QVERIFY(put(QStringLiteral("Makefile"), "all:\n"));
    QVERIFY(put(QStringLiteral("lib/Makefile"), "all:\n"));
    TFormEdit *inside = openFile(QStringLiteral("lib/util.c"));
    TFormEdit *above = openFile(QStringLiteral("main.c"));
    for (TFormEdit *editor : {inside, above})
        QTest::keyClicks(editor->RichEdit1, QStringLiteral("/**/"));

    // The folder is given in a roundabout "lib/../lib" form. The log below shows make ran in the
    // plain lib folder.
    runGuarded([&] { m_session->buildFolder(path(QStringLiteral("lib/")) + QStringLiteral("../lib")); });

    const QString lib = path(QStringLiteral("lib"));
    QCOMPARE(m_tool->log(), (QStringList{lib, QStringLiteral("-w")}));
    QVERIFY(!inside->hasRealChanges());
    // main.c lies above lib, so it keeps its changes even though it is in the same top project.
    QVERIFY(above->hasRealChanges());
    QCOMPARE(m_host->status(), QStringLiteral("Built %1").arg(QDir::toNativeSeparators(lib)));
}

// An image of the Project dock starts with no editor at all, in its own folder, and a failure is
// said with its name as the run commands say it.
void TestBuildProject::anImageNamedStartsAsItIs()
{
    QVERIFY(put(QStringLiteral("out/game.sgx"), ""));
    m_commands.EmuPath[0] = FakeTool::command(QStringLiteral("emu"));
    const QString image = path(QStringLiteral("out/game.sgx"));
    // A nonzero exit, so runImage must report failure.
    m_tool->setExitCode(3);

    QVERIFY(!m_session->runImage(image, 0).succeeded());

    // No editor is involved: the emulator runs in out, with the .sgx path given as it stands.
    QCOMPARE(m_tool->log(), (QStringList{path(QStringLiteral("out")), QStringLiteral("emu"), image}));
    QCOMPARE(m_host->status(), QStringLiteral("Run failed: %1 (exit code 3)").arg(image));
}

QTEST_MAIN(TestBuildProject)
#include "test_buildproject.moc"
