// The tool session's compile and run commands: how a tool ended, the command line it got and
// where it ran, the Output pane, and the diagnostics marked in and stepped through the editors.
#include "support/editorhost.h"
#include "support/faketool.h"
#include "support/files.h"
#include "support/hostilenames.h"
#include "support/pressstop.h"
#include "core/filenames.h"
#include "core/sourcelanguage.h"
#include "editing/linenotes.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

class TestToolSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compileReportsHowTheToolEnded_data();
    void compileReportsHowTheToolEnded();
    void untitledDocumentCompilesInTheProgramsFolder();
    void hostileFileNameReachesTheToolWhole_data();
    void hostileFileNameReachesTheToolWhole();
    void runWithEmulator_data();
    void runWithEmulator();
    void compilersSpeakEnglishEmulatorsTheUsersLanguage();
    void outputPaneShowsTheRun();
    void errorLinksOpenTheFileAtTheLine();
    void errorLinkToAMissingFileOpensNoWindow();
    void diagnosticsAreMarkedInTheirEditors();

private:
    TFormEdit *activeEditor() const { return m_host->editorWindows().active(); }
    QMdiArea *area() const { return m_host->editorWindows().area(); }
    // Writes the text to a file under the temporary folder and opens it in the host. Folders in
    // the name, such as gone/ or src.bak/, are created first. It returns null if the write fails,
    // and every caller checks that with QVERIFY.
    TFormEdit *openFile(const QString &relativeName, const QByteArray &text = "int x;\n");
    // A new document that has never been saved. The tests expect its caption to be New File and
    // its tools to run in the process's current folder.
    TFormEdit *openUntitled();
    // canonicalPath resolves symbolic links, so this compares equal to the working folder the fake
    // tool logs even when the temporary path passes through a link.
    QString folder() const { return QDir(m_dir->path()).canonicalPath(); }
    OutputPane *pane() const { return m_session->outputPane(); }
    // The Output pane's lines, one after the other.
    QString paneText() const;

    // Made fresh for each test; it holds the sources and the fake tool's log file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Logs what each run received: the working folder first, then every argument in order. Tests
    // set its exit code, output and sleep before a run.
    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<FakeEditorHost> m_host;
    // The session is built on this object, and tests change its paths afterwards. They expect each
    // compile or run to use the paths as they stand at that moment.
    ToolCommands m_commands;
    ToolSession *m_session = nullptr; // the host's window owns it
};

void TestToolSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tool = std::make_unique<FakeTool>(m_dir->filePath(QStringLiteral("tool.log")));
    m_host = std::make_unique<FakeEditorHost>();
    m_commands = ToolCommands();
    m_session = new ToolSession(m_host->window(), m_host->editorWindows(), m_commands);
    // Status messages go to the host's status bar, which the tests read back through status().
    connect(m_session, &ToolSession::statusMessage, this, [this](const QString &text) { m_host->ShowStatus(text); });
    QVERIFY(m_host->show());
    // A known status before each test. It lets runWithEmulator check that a successful run posts
    // no status of its own.
    m_host->ShowStatus(QStringLiteral("before"));
}

void TestToolSession::cleanup()
{
    // The host goes first, taking the session and its window with it. The temporary folder goes
    // last, after the tool whose log lives in it.
    m_host.reset();
    m_tool.reset();
    m_dir.reset();
}

QString TestToolSession::paneText() const
{
    QStringList lines;
    // Each row of the pane's model is read as its display text. Callers either split the joined
    // text on newlines or search it.
    for (int row = 0; row < pane()->model()->rowCount(); ++row)
        lines << pane()->model()->index(row).data().toString();
    return lines.join(u'\n');
}

TFormEdit *TestToolSession::openFile(const QString &relativeName, const QByteArray &text)
{
    const QString path = m_dir->filePath(relativeName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, text) ? m_host->open(path) : nullptr;
}

TFormEdit *TestToolSession::openUntitled()
{
    // Parented to the host, which the tests expect to make it the active window. Callers reach it
    // through activeEditor() without using this return value.
    return new TFormEdit(m_host.get());
}

void TestToolSession::compileReportsHowTheToolEnded_data()
{
    QTest::addColumn<QString>("toolCommand");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("pressStop");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("ran");

    // The fake tool's command with its own options. The log is expected to list them between the
    // folder and the file: folder, -t, pce, file.
    const QString tool = FakeTool::command(QStringLiteral("-t pce"));
    QTest::newRow("exit 0") << tool << "0" << false << "game.c" << QString() << true;
    QTest::newRow("exit 2") << tool << "2" << false << "game.c" << "exit code 2" << true;
    // 127 is the status a POSIX shell gives for a command it cannot find. The session reports it
    // as an exit code, and the fake tool logs nothing.
    QTest::newRow("tool not found") << "/nonexistent/cl65 -t pce" << "0" << false << "game.c"
                                    << "exit code 127" << false;
    // The file is opened and then its folder is removed. The tool cannot start in a folder that no
    // longer exists, so nothing is logged.
    QTest::newRow("folder gone") << tool << "0" << false << "gone/game.c" << "could not start" << false;
    // The stopped row still counts as ran: the fake tool logs its arguments before the stop ends
    // it.
    QTest::newRow("stopped") << tool << "0" << true << "game.c" << "stopped" << true;
    // Empty and blank commands are both refused before anything starts. Whitespace alone is
    // treated as no command at all.
    QTest::newRow("empty tool command") << "" << "0" << false << "game.c" << "no tool command set" << false;
    QTest::newRow("blank tool command") << "   " << "0" << false << "game.c" << "no tool command set" << false;
}

void TestToolSession::compileReportsHowTheToolEnded()
{
    QFETCH(QString, toolCommand);
    QFETCH(QString, exitCode);
    QFETCH(bool, pressStop);
    QFETCH(QString, fileName);
    QFETCH(QString, reason);
    QFETCH(bool, ran);

    TFormEdit *editor = openFile(fileName);
    QVERIFY(editor);
    // Read before the gone/ folder is removed. The expected status and the expected log both use
    // this caption, which holds the full path of the file.
    const QString caption = editor->Caption();
    if (fileName.startsWith(QLatin1String("gone/")))
        QVERIFY(QDir(m_dir->filePath(QStringLiteral("gone"))).removeRecursively());
    m_commands.CcPath = toolCommand;
    m_tool->setExitCode(exitCode.toInt());
    // A 30-second sleep keeps the tool alive, so the stop arrives while the compile is still
    // running.
    if (pressStop)
        m_tool->setSleepSeconds(30);
    // Armed before compile(), which is expected to have finished by the time it returns.
    const PressStop stopper(pressStop);

    m_session->compile(activeEditor(), ToolSession::Compiler::C);

    // With no reason the status reads Compiled followed by the caption. Otherwise it reads Compile
    // failed, the caption and the reason in brackets, e.g. Compile failed: <folder>/game.c (exit
    // code 2).
    QCOMPARE(m_host->status(), reason.isEmpty() ? QStringLiteral("Compiled %1").arg(caption)
                                        : QStringLiteral("Compile failed: %1 (%2)").arg(caption, reason));
    if (ran) {
        QCOMPARE(m_tool->log(), (QStringList{folder(), QStringLiteral("-t"), QStringLiteral("pce"), caption}));
    } else {
        QCOMPARE(m_tool->log(), QStringList());
    }
    if (reason == QLatin1String("no tool command set")) {
        // When no command is set, the pane explains why and names the setting in quotes.
        QVERIFY(paneText().contains(QStringLiteral("\"C compiler\"")));
    }
    // Every failure, including a stop, is reported in the status bar and the pane; none of them
    // opens a message box.
    QVERIFY(m_host->boxes.isEmpty());
}

void TestToolSession::untitledDocumentCompilesInTheProgramsFolder()
{
    openUntitled();
    // No extra options here, so the log holds only the folder and the document's name.
    m_commands.AsPath = FakeTool::command();
    m_session->compile(activeEditor(), ToolSession::Compiler::Assembler);
    // An untitled document runs in the current folder and passes its caption, New File, as a bare
    // name rather than a path.
    QCOMPARE(m_tool->log(), (QStringList{QDir::current().canonicalPath(), QStringLiteral("New File")}));
    QCOMPARE(m_host->status(), QStringLiteral("Compiled New File"));
}

void TestToolSession::hostileFileNameReachesTheToolWhole_data()
{
    QTest::addColumn<QString>("name");
    // One data row per hostile name, tagged so that a failure shows which name broke.
    for (const HostileName &hostile : hostileFileNames())
        QTest::newRow(hostile.tag) << hostile.name;
}

// Opened, typed into, saved, compiled and run: each tool gets the one name it is owed, and
// nothing else starts.
void TestToolSession::hostileFileNameReachesTheToolWhole()
{
    QFETCH(QString, name);
    TFormEdit *editor = openFile(name, "int x;\n");
    QVERIFY(editor);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("/**/"));
    QVERIFY(editor->save());
    // Reading back through the caption shows that the save reached the file with the hostile name,
    // and that the caption still names that file.
    QCOMPARE(readFile(editor->Caption()), QByteArray("/**/int x;\n"));

    // Both compilers get the fake tool, because compilerOfFile may pick either one depending on
    // the name's suffix.
    m_commands.CcPath = FakeTool::command();
    m_commands.AsPath = FakeTool::command();
    m_session->compile(editor, compilerOfFile(editor->Caption())); // as Smart compile chooses
    QCOMPARE(m_tool->log(), (QStringList{folder(), editor->Caption()}));
    m_commands.EmuPath[0] = FakeTool::command();
    m_session->runEmulator(activeEditor(), 0);
    // The emulator gets the ROM name derived from the source name, as one whole argument.
    QCOMPARE(m_tool->log(), (QStringList{folder(), RomImageName(editor->Caption())}));
    // Beyond the argument lists, the folder must hold no file matching PWNED*. That shows no part
    // of any name was run as a command of its own.
    const QStringList markers = QDir(folder()).entryList({QStringLiteral("PWNED*")});
    QVERIFY2(markers.isEmpty(), qPrintable(markers.join(u' ')));
}

void TestToolSession::runWithEmulator_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QString>("romImage");
    QTest::addColumn<QString>("reason");

    // The ROM name replaces only the last suffix with .pce: shmup.c gives shmup.pce, game.old.c
    // gives game.old.pce, and notes. gains just pce.
    QTest::newRow("emu 0") << 0 << "shmup.c" << "0" << false << "shmup.pce" << QString();
    QTest::newRow("emu 1") << 1 << "lib.asm" << "0" << false << "lib.pce" << QString();
    // A name already ending in .PCE, in capitals, is passed as it is rather than gaining a second
    // suffix.
    QTest::newRow("emu 2") << 2 << "SHMUP.PCE" << "0" << false << "SHMUP.PCE" << QString();
    QTest::newRow("emu 3") << 3 << "game.old.c" << "0" << false << "game.old.pce" << QString();
    QTest::newRow("emu 4") << 4 << "notes." << "0" << false << "notes.pce" << QString();
    // Only a dot in the file name itself counts: src.bak/readme has none, so .pce is appended to
    // the whole name.
    QTest::newRow("dot in a folder name") << 0 << "src.bak/readme" << "0" << false << "src.bak/readme.pce"
                                          << QString();
    // An untitled document's ROM name is relative, New File.pce, and the run takes place in the
    // current folder.
    QTest::newRow("untitled") << 0 << "" << "0" << false << "New File.pce" << QString();
    QTest::newRow("emulator fails") << 1 << "shmup.c" << "3" << false << "shmup.pce" << "exit code 3";
    // Slot 4 is left blank, so nothing runs and the failure is only reported.
    QTest::newRow("no emulator set") << 4 << "shmup.c" << "0" << true << "shmup.pce" << "no tool command set";
}

void TestToolSession::runWithEmulator()
{
    QFETCH(int, index);
    QFETCH(QString, fileName);
    QFETCH(QString, exitCode);
    QFETCH(bool, blank);
    QFETCH(QString, romImage);
    QFETCH(QString, reason);

    TFormEdit *editor = fileName.isEmpty() ? openUntitled() : openFile(fileName);
    QVERIFY(editor);
    // The run happens in the source's own canonical folder, or in the current folder for an
    // untitled document.
    const QString runFolder = fileName.isEmpty() ? QDir::current().canonicalPath()
                                                 : QFileInfo(editor->Caption()).canonicalPath();
    // The expected image is a full path under the temporary folder for saved files, or the bare
    // name for an untitled one.
    const QString image = fileName.isEmpty() ? romImage : m_dir->filePath(romImage);
    // Only the slot under test gets a command, and its argument emuN lets the log show which slot
    // actually ran. Every other slot is blank.
    for (int i = 0; i < 5; ++i)
        m_commands.EmuPath[size_t(i)] = i == index && !blank ? FakeTool::command(QStringLiteral("emu%1").arg(i)) : QString();
    m_tool->setExitCode(exitCode.toInt());

    m_session->runEmulator(activeEditor(), index);

    if (blank) {
        QCOMPARE(m_tool->log(), QStringList());
        QVERIFY(paneText().contains(QStringLiteral("\"Emu #%1\"").arg(index)));
    } else {
        QCOMPARE(m_tool->log(), (QStringList{runFolder, QStringLiteral("emu%1").arg(index), image}));
    }
    // A successful run posts no status, so the before text set in init() remains. A failure names
    // the image and the reason.
    QCOMPARE(m_host->status(), reason.isEmpty() ? QStringLiteral("before")
                                        : QStringLiteral("Run failed: %1 (%2)").arg(image, reason));
}

// The Output pane reads English messages; the user's language is kept for the emulator.
void TestToolSession::compilersSpeakEnglishEmulatorsTheUsersLanguage()
{
    TFormEdit *editor = openFile(QStringLiteral("game.c"), "int x;\n");
    QVERIFY(editor);
    // Saved so the caller's locale can be restored afterwards. qgetenv returns a null array for a
    // variable that is not set.
    const QByteArray savedAll = qgetenv("LC_ALL");
    const QByteArray savedLanguage = qgetenv("LANGUAGE");
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr");
    // A shell command that prints the three locale variables. The trailing true makes it exit with
    // 0.
    const QString show = QStringLiteral("printf 'messages=%s all=%s language=%s\\n' \"$LC_MESSAGES\" \"$LC_ALL\" "
                                        "\"$LANGUAGE\"; true");
    m_commands.CcPath = show;
    m_commands.EmuPath[0] = show;
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    // Captured now, because each run refills the pane and the emulator run would replace this
    // text.
    const QString compiled = paneText();
    m_session->runEmulator(activeEditor(), 0);
    const QString played = paneText();
    // Restored before the checks: a failing QVERIFY returns at once and would otherwise leave the
    // French locale set for later tests.
    for (const auto &[name, value] : {std::pair{"LC_ALL", savedAll}, std::pair{"LANGUAGE", savedLanguage}}) {
        // A null value means the variable was unset before, so it is unset again rather than set
        // to an empty string.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // For the compiler, LC_MESSAGES is expected to be C and LC_ALL and LANGUAGE emptied, so its
    // messages come out in English.
    QVERIFY2(compiled.contains(QStringLiteral("messages=C all= language=\n")), qPrintable(compiled));
    // For the emulator, the French settings made above are expected to pass through unchanged.
    QVERIFY2(played.contains(QStringLiteral("all=fr_FR.UTF-8 language=fr\n")), qPrintable(played));
}

void TestToolSession::outputPaneShowsTheRun()
{
    TFormEdit *editor = openFile(QStringLiteral("game.c"));
    editor->RichEdit1->insert(QStringLiteral("unsaved "));
    // An unsaved edit, so the pane should warn that the compile uses the file on disk rather than
    // the editor's text.
    editor->setModified(true);
    m_commands.CcPath = FakeTool::command(QStringLiteral("-t pce"));
    // One line in the file(line): Error: form, with exit code 1.
    m_tool->setOutput("game.c(1): Error: Undefined symbol: 'x'");
    m_tool->setExitCode(1);

    m_session->compile(activeEditor(), ToolSession::Compiler::C);

    OutputPane *output = pane();
    QVERIFY(output);
    QVERIFY(output->isVisible());
    QCOMPARE(m_host->window()->dockWidgetArea(output), Qt::BottomDockWidgetArea);
    const QStringList lines = paneText().split(u'\n');
    // The pane's first line shows the command with the file quoted in single quotes, so a name
    // with spaces stays one argument.
    QCOMPARE(lines.value(0), QStringLiteral("Running: %1 '%2'").arg(m_commands.CcPath, editor->Caption()));
    QCOMPARE(lines.value(1), QStringLiteral("In folder: %1").arg(folder()));
    QVERIFY(lines.value(2).contains(QStringLiteral("unsaved changes")));
    QCOMPARE(lines.value(3), QStringLiteral("game.c(1): Error: Undefined symbol: 'x'"));
    // The final line reports the exit code followed by the run's duration; only its start is
    // fixed.
    QVERIFY(lines.value(4).startsWith(QStringLiteral("Exited with code 1 after ")));
    // The tool's output line was recognised as one diagnostic.
    QCOMPARE(output->diagnosticCount(), 1);
    // The compile neither saves nor marks the document.
    QVERIFY(editor->Modified());
    QVERIFY(editor->hasRealChanges());

    // Hidden by the user, the pane comes back with the next run.
    output->close();
    editor->save();
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    QVERIFY(output->isVisible());
    QVERIFY(!paneText().contains(QStringLiteral("unsaved changes")));
}

void TestToolSession::diagnosticsAreMarkedInTheirEditors()
{
    QVERIFY(openFile(QStringLiteral("header.h"), "#define A 1\n"));
    // Opened and then closed, so header.h exists on disk but has no window.
    area()->currentSubWindow()->close();
    TFormEdit *main = openFile(QStringLiteral("main.c"), "one\ntwo\nthree\nfour\nfive\n");
    QsciScintilla *text = main->RichEdit1;
    m_commands.CcPath = FakeTool::command();
    m_tool->setOutput("main.c(2): Error: bad\n"
                                "main.c:4:1: warning: odd\n"
                                ";error: header.h(1)\n;*** h ***");
    m_tool->setExitCode(1);
    m_session->compile(activeEditor(), ToolSession::Compiler::C);

    const int error = lineNoteMarker(Severity::Error);
    const int warning = lineNoteMarker(Severity::Warning);
    // Lists each line carrying an error or warning marker, or an annotation, as
    // line:markers:annotation, with lines counted from 1.
    const auto marks = [](QsciScintilla *editor) {
        QStringList lines;
        for (int line = 0; line < editor->lines(); ++line) {
            const int markers = editor->markersAtLine(line) & (lineNoteMarker(Severity::Error) | lineNoteMarker(Severity::Warning));
            if (markers != 0 || !editor->annotation(line).isEmpty())
                lines << QStringLiteral("%1:%2:%3").arg(line + 1).arg(markers).arg(editor->annotation(line));
        }
        return lines;
    };
    // The severity is shown capitalised in the annotation, so warning: odd appears as Warning:
    // odd.
    QCOMPARE(marks(text), (QStringList{QStringLiteral("2:%1:Error: bad").arg(error),
                                       QStringLiteral("4:%1:Warning: odd").arg(warning)}));
    // Shown without taking the caret anywhere.
    int line = -1, index = -1;
    text->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);

    // The marks move with the text.
    text->insertAt(QStringLiteral("zero\n"), 0, 0);
    QCOMPARE(marks(text), (QStringList{QStringLiteral("3:%1:Error: bad").arg(error),
                                       QStringLiteral("5:%1:Warning: odd").arg(warning)}));

    // A file opened through a link gets its marks too.
    m_session->nextError();
    m_session->nextError();
    m_session->nextError();
    TFormEdit *header = activeEditor();
    QCOMPARE(QFileInfo(header->Caption()).fileName(), QStringLiteral("header.h"));
    QCOMPARE(marks(header->RichEdit1), QStringList{QStringLiteral("1:%1:Error: h").arg(error)});

    // The next run replaces them all.
    m_tool->setOutput("main.c(1): Warning: new");
    m_tool->setExitCode(0);
    // compile() runs the active editor, so main.c is made active again; otherwise header.h would
    // be compiled.
    area()->setActiveSubWindow(main->subWindow());
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    QCOMPARE(marks(text), QStringList{QStringLiteral("1:%1:Warning: new").arg(warning)});
    // The new output says nothing about header.h, yet its old mark is removed.
    QCOMPARE(marks(header->RichEdit1), QStringList());

    // A message said twice (a header included twice, a step make ran again) marks its line once,
    // also when the second names the file through a link.
    QVERIFY(QFile::link(m_dir->filePath("main.c"), m_dir->filePath("alias.c")));
    m_tool->setOutput("main.c(1): Warning: twice\nalias.c:1:1: warning: twice\nmain.c(1): Warning: twice");
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    QCOMPARE(marks(text), QStringList{QStringLiteral("1:%1:Warning: twice").arg(warning)});
}

void TestToolSession::errorLinksOpenTheFileAtTheLine()
{
    // main.c is open, header.h is not.
    QVERIFY(openFile(QStringLiteral("header.h"), "#define A 1\n#define B 2\n"));
    area()->currentSubWindow()->close();
    TFormEdit *main = openFile(QStringLiteral("main.c"), "int main()\n{\n\treturn x;\n}\n");
    m_commands.CcPath = FakeTool::command();
    m_tool->setOutput("main.c:3:9: error: 'x' undeclared\n"
                                "header.h(2): Warning: redefined\n"
                                "main.c(4): Error: done");
    m_tool->setExitCode(1);
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    const int windows = int(area()->subWindowList().size());
    // Only main.c is open before any stepping.
    QCOMPARE(windows, 1);

    // Returns the caret as QPoint(column, line), both counted from 0.
    const auto caretOf = [](TFormEdit *editor) {
        int line = -1, index = -1;
        editor->RichEdit1->getCursorPosition(&line, &index);
        return QPoint(index, line);
    };

    m_session->nextError();
    QCOMPARE(activeEditor(), main);
    // main.c:3:9 puts the caret on line index 2 at column index 8, both one less than the 1-based
    // numbers in the message.
    QCOMPARE(caretOf(main), QPoint(8, 2));

    m_session->nextError();
    TFormEdit *header = activeEditor();
    QVERIFY(header != main);
    QCOMPARE(header->Caption(), m_dir->filePath(QStringLiteral("header.h")));
    QVERIFY(!header->Untitled());
    QCOMPARE(header->RichEdit1->text(), QStringLiteral("#define A 1\n#define B 2\n"));
    // header.h(2) gives no column, so the caret goes to column 0 of line index 1.
    QCOMPARE(caretOf(header), QPoint(0, 1));
    // Stepping to a file that was not open opens exactly one new window.
    QCOMPARE(area()->subWindowList().size(), windows + 1);

    // Stepping back from header.h returns to main.c's existing window.
    m_session->previousError();
    QCOMPARE(activeEditor(), main);
    // A minimised window comes back: the user would type into a text out of sight.
    header->subWindow()->showMinimized();
    // Stepping forward reaches header.h again and reuses its window, restoring it from minimised
    // instead of opening another one.
    m_session->nextError();
    QCOMPARE(activeEditor(), header);
    QVERIFY(!header->subWindow()->isMinimized());
    QCOMPARE(area()->subWindowList().size(), windows + 1);
    m_session->nextError();
    QCOMPARE(activeEditor(), main);
    // The third diagnostic, main.c(4), lands at column 0 of line index 3.
    QCOMPARE(caretOf(main), QPoint(0, 3));
}

void TestToolSession::errorLinkToAMissingFileOpensNoWindow()
{
    openFile(QStringLiteral("main.c"));
    m_commands.CcPath = FakeTool::command();
    // The output points at a file that does not exist in the folder.
    m_tool->setOutput("missing.c(3): Error: x");
    m_session->compile(activeEditor(), ToolSession::Compiler::C);
    m_session->nextError();
    // Exactly one message box names the missing file by its full path.
    QCOMPARE(m_host->boxes.size(), 1);
    QCOMPARE(m_host->boxes[0].text,
             QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(m_dir->filePath(QStringLiteral("missing.c"))));
    // No window is opened for the missing file; only main.c remains.
    QCOMPARE(area()->subWindowList().size(), 1);
}

QTEST_MAIN(TestToolSession)
#include "test_toolsession.moc"
