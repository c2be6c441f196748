#include "toolrun/toolsession.h"

#include "core/filenames.h"
#include "core/shellwords.h"
#include "editing/formedit.h"
#include "editing/openeditors.h"
#include "platform/application.h"
#include "toolrun/diagnosticmarks.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>

namespace {
// Tools run beside the file, so that relative names in their output and the files they write
// land there; an untitled document has no folder, so they run in the program's own.
QString workingFolderFor(const TFormEdit *editor, const QString &fileName)
{
    if (!editor || editor->Untitled())
        return QDir::currentPath();
    return QFileInfo(fileName).absolutePath();
}

// Puts the caret on a 1-based line and column (0: none), kept inside the text.
void placeCaret(QsciScintilla *text, int line, int column)
{
    const int lineIndex = std::clamp(line - 1, 0, std::max(text->lines() - 1, 0));
    QString lineText = text->text(lineIndex);
    while (lineText.endsWith(u'\n') || lineText.endsWith(u'\r'))
        lineText.chop(1);
    const int index = std::clamp(column - 1, 0, int(lineText.size()));
    text->setCursorPosition(lineIndex, index);
    text->ensureLineVisible(lineIndex);
    text->setFocus();
}
} // namespace

QString ToolRunOutcome::failureReason() const
{
    return kind == Kind::NoToolCommand ? QStringLiteral("no tool command set") : ::failureReason(result);
}

ToolSession::ToolSession(QMainWindow *window, QMdiArea *editors, const ToolCommands &commands, OpenFile openFile)
    : QObject(window),
      m_window(window),
      m_editors(editors),
      m_commands(commands),
      m_openFile(std::move(openFile)),
      m_runner(new ToolRunner(window))
{
}

ToolRunOutcome ToolSession::compile(TFormEdit *editor, Compiler compiler)
{
    const bool c = compiler == Compiler::C;
    const QString caption = editor->Caption();
    emit statusMessage(QStringLiteral("Compiling %1 ...").arg(caption));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const ToolRunOutcome outcome = run(c ? m_commands.CcPath : m_commands.AsPath, caption,
                                       c ? QStringLiteral("C compiler") : QStringLiteral("Asm compiler"),
                                       editor, true);
    if (outcome.kind != ToolRunOutcome::Kind::NoToolCommand) {
        emit compiled({editor->Untitled() ? QString() : QFileInfo(caption).absoluteFilePath(),
                       workingFolderFor(editor, caption), started, m_outputPane->model()->segmentMaps()});
    }
    if (outcome.succeeded())
        emit statusMessage(QStringLiteral("Compiled %1").arg(caption));
    else
        emit statusMessage(QStringLiteral("Compile failed: %1 (%2)").arg(caption, outcome.failureReason()));
    return outcome;
}

ToolRunOutcome ToolSession::runEmulator(TFormEdit *editor, int index)
{
    const QString romImage = RomImageName(editor->Caption());
    const ToolRunOutcome outcome = run(m_commands.EmuPath[size_t(index)], romImage,
                                       QStringLiteral("Emu #%1").arg(index), editor, false);
    // A run that went well leaves the status line alone.
    if (!outcome.succeeded())
        emit statusMessage(QStringLiteral("Run failed: %1 (%2)").arg(romImage, outcome.failureReason()));
    return outcome;
}

ToolRunOutcome ToolSession::run(const QString &toolCommand, const QString &fileName, const QString &toolField,
                                TFormEdit *editor, bool noteUnsavedChanges)
{
    OutputPane *pane = showOutputPane();
    for (QMdiSubWindow *window : m_editors->subWindowList()) {
        if (auto *open = qobject_cast<TFormEdit *>(window->widget()))
            clearDiagnosticMarks(open->RichEdit1);
    }
    if (isBlankToolCommand(toolCommand)) {
        // Run as it is, the command line would execute the file itself.
        pane->showMessage(QStringLiteral("No tool command set: fill in the field \"%1\" of "
                                         "Option \u25B8 Preferences.")
                              .arg(toolField));
        return {ToolRunOutcome::Kind::NoToolCommand, {}};
    }
    const QString commandLine = composeCommandLine(toolCommand, fileName);
    const QString folder = workingFolderFor(editor, fileName);
    pane->beginRun(commandLine, folder, noteUnsavedChanges && editor->hasRealChanges());
    const InterpreterCall call = interpreterCall(commandLine);
    const ToolResult result = m_runner->run(call.program, call.arguments, folder, commandLine);
    pane->endRun(result);
    markEditors();
    return {result.succeeded() ? ToolRunOutcome::Kind::Succeeded : ToolRunOutcome::Kind::Failed, result};
}

OutputPane *ToolSession::showOutputPane()
{
    if (!m_outputPane) {
        m_outputPane = new OutputPane(m_window);
        m_window->addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
        // A third of the window: the editor windows keep the larger part.
        m_window->resizeDocks({m_outputPane}, {m_window->height() / 3}, Qt::Vertical);
        connect(m_runner, &ToolRunner::outputArrived, m_outputPane, &OutputPane::appendOutput);
        connect(m_outputPane, &OutputPane::diagnosticActivated, this,
                [this](const Diagnostic &diagnostic) { runGuarded([&] { goToDiagnostic(diagnostic); }); });
    }
    m_outputPane->show();
    return m_outputPane;
}

void ToolSession::nextError()
{
    if (m_outputPane)
        m_outputPane->nextError();
}

void ToolSession::previousError()
{
    if (m_outputPane)
        m_outputPane->previousError();
}

void ToolSession::goToDiagnostic(const Diagnostic &diagnostic)
{
    TFormEdit *editor = openEditorOf(m_editors, diagnostic.file);
    if (editor) {
        m_editors->setActiveSubWindow(editor->subWindow());
    } else {
        editor = m_openFile(diagnostic.file);
        mark(editor);
    }
    placeCaret(editor->RichEdit1, diagnostic.line, diagnostic.column);
}

void ToolSession::markEditors() const
{
    for (QMdiSubWindow *window : m_editors->subWindowList()) {
        if (auto *editor = qobject_cast<TFormEdit *>(window->widget()))
            mark(editor);
    }
}

void ToolSession::mark(TFormEdit *editor) const
{
    if (!m_outputPane || editor->Untitled())
        return;
    std::vector<Diagnostic> ofFile;
    for (const Diagnostic &diagnostic : m_outputPane->diagnostics()) {
        if (sameFile(diagnostic.file, editor->Caption()))
            ofFile.push_back(diagnostic);
    }
    markDiagnostics(editor->RichEdit1, ofFile);
}
