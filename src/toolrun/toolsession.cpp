/*
 * Carries out the editor's compile, run and make commands through one ToolRunner and an Output
 * pane that is created on first use. Each run shows the pane, clears the build notes of every
 * editor, then goes through execute, which opens the run in the pane, waits for the tool, closes
 * the run and marks the editors. Afterwards statusMessage reports the result, and compiles and
 * builds also emit compiled. The pane's diagnostics are grouped by file key into line notes, and
 * mark applies them again when a file changes.
 */
#include "toolrun/toolsession.h"

#include "core/filenames.h"
#include "core/pathnames.h"
#include "core/projectfiles.h"
#include "core/shellwords.h"
#include "core/toolenvironment.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "editing/linenotes.h"
#include "platform/application.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <Qsci/qsciscintilla.h>

namespace {
// Tools run beside the file, so that relative names in their output and the files they write
// land there; an untitled document has no folder, so they run in the program's own.
QString workingFolderFor(const TFormEdit *editor, const QString &fileName)
{
    // The editor is null for runImage, and then the fileName's own folder is used.
    if (editor && editor->Untitled())
        return QDir::currentPath();
    return QFileInfo(fileName).absolutePath();
}

// The compilers' and make's messages in the language the Output pane reads; an emulator keeps
// the user's.
QProcessEnvironment toolEnvironment()
{
    // Only compiles and make get this; emulator runs pass an empty environment, which ToolRunner
    // reads as the program's own.
    return withEnglishMessages(QProcessEnvironment::systemEnvironment());
}
} // namespace

QString ToolRunOutcome::failureReason() const
{
    // A missing command has no ToolResult to describe. The :: picks the free function that this
    // member hides.
    return kind == Kind::NoToolCommand ? QStringLiteral("no tool command set") : ::failureReason(result);
}

// The output pane does not exist yet; showOutputPane creates it on the first run.
ToolSession::ToolSession(QMainWindow *window, EditorWindows &editors, const ToolCommands &commands)
    : QObject(window), m_window(window), m_editors(editors), m_commands(commands), m_runner(new ToolRunner(window))
{
    // A file opened after the run shows what the run said of it.
    connect(&editors, &EditorWindows::fileChanged, this, &ToolSession::mark);
}

ToolRunOutcome ToolSession::compile(TFormEdit *editor, Compiler compiler)
{
    const bool c = compiler == Compiler::C;
    const QString caption = editor->Caption();
    emit statusMessage(QStringLiteral("Compiling %1 ...").arg(caption));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const ToolRunOutcome outcome = run(c ? m_commands.CcPath : m_commands.AsPath, caption,
                                       c ? QStringLiteral("C compiler") : QStringLiteral("Asm compiler"),
                                       editor, true, toolEnvironment());
    // Only a missing command skips compiled. Failed runs and runs that could not start still
    // report one. m_outputPane is set here because run always calls showOutputPane first.
    if (outcome.kind != ToolRunOutcome::Kind::NoToolCommand) {
        // An untitled document has no file name, so the file field is empty.
        emit compiled({editor->Untitled() ? QString() : QFileInfo(caption).absoluteFilePath(),
                       workingFolderFor(editor, caption), started, m_outputPane->model()->segmentMaps(),
                       outcome.succeeded()});
    }
    if (outcome.succeeded())
        emit statusMessage(QStringLiteral("Compiled %1").arg(caption));
    else
        emit statusMessage(QStringLiteral("Compile failed: %1 (%2)").arg(caption, outcome.failureReason()));
    return outcome;
}

ToolRunOutcome ToolSession::runEmulator(TFormEdit *editor, int index)
{
    const QString romImage = editor->Untitled() ? RomImageName(editor->Caption()) : imageToRun(editor->Caption());
    return startImage(romImage, index, editor);
}

ToolRunOutcome ToolSession::runImage(const QString &image, int index)
{
    return startImage(image, index, nullptr);
}

ToolRunOutcome ToolSession::startImage(const QString &image, int index, TFormEdit *editor)
{
    // index both picks the emulator command and names it "Emu #index" in the missing-command
    // message. With noteUnsavedChanges false, run never calls hasRealChanges, so a null editor is
    // never dereferenced there.
    const ToolRunOutcome outcome = run(m_commands.EmuPath[size_t(index)], image,
                                       QStringLiteral("Emu #%1").arg(index), editor, false, {});
    // A run that went well leaves the status line alone.
    if (!outcome.succeeded())
        emit statusMessage(QStringLiteral("Run failed: %1 (%2)").arg(image, outcome.failureReason()));
    return outcome;
}

bool ToolSession::build(TFormEdit *editor, MakeGoal goal)
{
    const bool clean = goal == MakeGoal::Clean;
    const QString failed = clean ? QStringLiteral("Clean failed") : QStringLiteral("Build failed");
    // The pane is shown and the old notes are cleared before any check, so a refused build still
    // leaves its message and no stale marks.
    OutputPane *pane = showOutputPane();
    clearMarks();
    if (editor->Untitled()) {
        // Its folder would be a guess: the program's own, most likely no project at all.
        pane->showMessage(QStringLiteral("%1 project starts from the folder of the active file: save %2 first.")
                              .arg(clean ? QStringLiteral("Clean") : QStringLiteral("Build"), editor->Caption()));
        emit statusMessage(QStringLiteral("%1: %2 (not saved)").arg(failed, editor->Caption()));
        return false;
    }
    const QString start = QFileInfo(editor->Caption()).absolutePath();
    const std::optional<Project> project = findProject(start);
    if (!project) {
        const QString shown = QDir::toNativeSeparators(start);
        pane->showMessage(QStringLiteral("No GNUmakefile, makefile or Makefile in %1 or any folder above it: "
                                         "nothing was %2.")
                              .arg(shown, clean ? QStringLiteral("cleaned") : QStringLiteral("built")));
        emit statusMessage(QStringLiteral("%1: no Makefile in %2 or above").arg(failed, shown));
        return false;
    }
    return make(project->folder, goal);
}

bool ToolSession::buildFolder(const QString &folder)
{
    showOutputPane();
    clearMarks();
    // Here the folder is used as given, with no project search. A relative "src/../out" becomes
    // the absolute, cleaned path of out.
    return make(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), MakeGoal::Build);
}

bool ToolSession::make(const QString &folder, MakeGoal goal)
{
    // The status line's words for the goal: "Building", "Built", "Build failed".
    const bool clean = goal == MakeGoal::Clean;
    const QString doing = clean ? QStringLiteral("Cleaning") : QStringLiteral("Building");
    const QString done = clean ? QStringLiteral("Cleaned") : QStringLiteral("Built");
    const QString failed = clean ? QStringLiteral("Clean failed") : QStringLiteral("Build failed");
    const QString shown = QDir::toNativeSeparators(folder);
    // A document that fails to save stops make before the "Building" status is shown.
    if (!saveDocumentsIn(folder, shown, failed))
        return false;
    emit statusMessage(QStringLiteral("%1 %2 ...").arg(doing, shown));
    // make itself, not through the command interpreter: a missing make is one that could not start.
    QStringList arguments{QStringLiteral("-w")};
    if (clean)
        arguments << QStringLiteral("clean");
    const QDateTime started = QDateTime::currentDateTimeUtc();
    // "make -w" or "make -w clean" is what the pane and the Running window show. Unsaved changes
    // are reported as false because every changed document in the folder was just saved.
    const ToolResult result = execute(QStringLiteral("make"), arguments,
                                      QStringLiteral("make ") + arguments.join(u' '), folder, false,
                                      toolEnvironment());
    // The folder stands for what was built: the ROM map compares builds of it.
    if (result.outcome != ToolResult::Outcome::CouldNotStart)
        emit compiled({QString(), folder, started, m_outputPane->model()->segmentMaps(), result.succeeded(), clean});
    if (result.succeeded())
        emit statusMessage(QStringLiteral("%1 %2").arg(done, shown));
    else
        emit statusMessage(QStringLiteral("%1: %2 (%3)").arg(failed, shown, failureReason(result)));
    return result.succeeded();
}

bool ToolSession::saveDocumentsIn(const QString &folder, const QString &shownFolder, const QString &failed)
{
    // Documents are saved in turn, and the first failure ends the loop, so later documents stay
    // unsaved.
    for (TFormEdit *open : m_editors.changedIn(folder)) {
        const auto refuse = [&] {
            m_outputPane->showMessage(QStringLiteral("%1 was not saved: make did not run.").arg(open->Caption()));
            emit statusMessage(QStringLiteral("%1: %2 (%3 not saved)").arg(failed, shownFolder, open->Caption()));
        };
        try {
            if (!open->save()) {
                refuse();
                return false;
            }
        } catch (...) {
            // The message is shown even when the save throws, and the exception still goes on to
            // the caller.
            refuse(); // and the save's own message tells why
            throw;
        }
    }
    return true;
}

void ToolSession::clearMarks() const
{
    // Only notes from builds are removed; notes from other sources stay.
    for (TFormEdit *open : m_editors.all())
        clearLineNotes(open->RichEdit1, NoteSource::Build);
}

ToolResult ToolSession::execute(const QString &program, const QStringList &arguments, const QString &commandLine,
                                const QString &folder, bool unsavedChanges, const QProcessEnvironment &environment)
{
    // The run is opened before the tool starts, so the first output chunk has a run to land in.
    // The editors are marked only after endRun, once the diagnostics are complete. Every caller
    // has shown the pane before this point.
    m_outputPane->beginRun(commandLine, folder, unsavedChanges);
    const ToolResult result = m_runner->run(program, arguments, folder, commandLine, environment);
    m_outputPane->endRun(result);
    markEditors();
    return result;
}

ToolRunOutcome ToolSession::run(const QString &toolCommand, const QString &fileName, const QString &toolField,
                                TFormEdit *editor, bool noteUnsavedChanges, const QProcessEnvironment &environment)
{
    OutputPane *pane = showOutputPane();
    clearMarks();
    // The returned ToolResult is the default, whose outcome is CouldNotStart.
    if (isBlankToolCommand(toolCommand)) {
        // Run as it is, the command line would execute the file itself.
        pane->showMessage(QStringLiteral("No tool command set: fill in the field \"%1\" of "
                                         "Option \u25B8 Preferences.")
                              .arg(toolField));
        return {ToolRunOutcome::Kind::NoToolCommand, {}};
    }
    const QString commandLine = composeCommandLine(toolCommand, fileName);
    // The composed line is split into a program and arguments for the interpreter. The line itself
    // is kept for display.
    const InterpreterCall call = interpreterCall(commandLine);
    const ToolResult result = execute(call.program, call.arguments, commandLine, workingFolderFor(editor, fileName),
                                      noteUnsavedChanges && editor->hasRealChanges(), environment);
    return {result.succeeded() ? ToolRunOutcome::Kind::Succeeded : ToolRunOutcome::Kind::Failed, result};
}

OutputPane *ToolSession::showOutputPane()
{
    // The pane and its connections are made once; later calls only show it again.
    if (!m_outputPane) {
        m_outputPane = new OutputPane(m_window);
        m_window->addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
        // A third of the window: the editor windows keep the larger part.
        m_window->resizeDocks({m_outputPane}, {m_window->height() / 3}, Qt::Vertical);
        connect(m_runner, &ToolRunner::outputArrived, m_outputPane, &OutputPane::appendOutput);
        connect(m_outputPane, &OutputPane::diagnosticActivated, this,
                [this](const Diagnostic &diagnostic) {
                    // The file is opened inside runGuarded with the diagnostic's line and column.
                    runGuarded([&] { m_editors.showFile(diagnostic.file, diagnostic.line, diagnostic.column); });
                });
        connect(m_outputPane, &OutputPane::filled, this, &ToolSession::outputTaken);
        // outputTaken fires both when the pane fills and when a diagnostic is activated.
        connect(m_outputPane, &OutputPane::diagnosticActivated, this, &ToolSession::outputTaken);
    }
    m_outputPane->show();
    return m_outputPane;
}

void ToolSession::nextError()
{
    // Before the first run there is no pane, and the command does nothing.
    if (m_outputPane)
        m_outputPane->nextError();
}

void ToolSession::previousError()
{
    if (m_outputPane)
        m_outputPane->previousError();
}

QHash<QString, std::vector<Diagnostic>> ToolSession::diagnosticsByFile() const
{
    // A run may report a million lines about a few files: each name is resolved once.
    QHash<QString, QString> keyOfName;
    QHash<QString, std::vector<Diagnostic>> byFile;
    // With no pane there are no diagnostics, so every file gets no notes.
    if (!m_outputPane)
        return byFile;
    for (const Diagnostic &diagnostic : m_outputPane->diagnostics()) {
        auto key = keyOfName.constFind(diagnostic.file);
        if (key == keyOfName.cend())
            key = keyOfName.insert(diagnostic.file, fileKey(diagnostic.file));
        byFile[*key].push_back(diagnostic);
    }
    return byFile;
}

void ToolSession::markEditors() const
{
    const QHash<QString, std::vector<Diagnostic>> byFile = diagnosticsByFile();
    for (TFormEdit *editor : m_editors.all()) {
        // Untitled editors are skipped: their caption is not a file name. A file with no
        // diagnostics gets an empty list.
        if (!editor->Untitled())
            setLineNotes(editor->RichEdit1, NoteSource::Build, byFile.value(fileKey(editor->Caption())));
    }
}

void ToolSession::mark(TFormEdit *editor) const
{
    if (!editor->Untitled())
        setLineNotes(editor->RichEdit1, NoteSource::Build, diagnosticsByFile().value(fileKey(editor->Caption())));
}
