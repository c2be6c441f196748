// The main window's compile and run commands, and the way from an error line to its source.
#include "core/shellwords.h"
#include "core/errorparser.h"
#include "core/filenames.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolrunner.h"
#include "editing/formedit.h"
#include "platform/application.h"
#include "core/filestore.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <Qsci/qsciscintilla.h>

namespace {
// Tools run beside the file, so that relative names in their output and the files they write
// land there; an untitled document has no folder, so they run in the program's own.
QString workingFolderFor(const TFormEdit *editor, const QString &fileName)
{
    if (!editor || editor->Untitled)
        return QDir::currentPath();
    return QFileInfo(fileName).absolutePath();
}

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

TFormEdit *editorForFile(QMdiArea *area, const QString &fileName)
{
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        if (editor && !editor->Untitled && sameFile(editor->Caption(), fileName))
            return editor;
    }
    return nullptr;
}

// Opens a file into a new editor window. Reads first, so that a file that cannot be read
// leaves no empty window behind.
TFormEdit *openEditor(TForm1 *owner, const QString &fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    auto *editor = new TFormEdit(owner);
    editor->setTextBytes(bytes);
    editor->setCaption(fileName);
    editor->Untitled = false;
    return editor;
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

void TForm1::Smartcompile1Click(QObject *sender)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    const QString caption = editor->Caption();
    if (HasExtension(caption, QStringLiteral("c")))
        CompileC1Click(sender);
    else if (HasExtension(caption, QStringLiteral("s")) || HasExtension(caption, QStringLiteral("asm")))
        Compileasm1Click(sender);
    else
        showMessageBox(QStringLiteral("Can't determine file type"), QStringLiteral("Smart compiling aborted"),
                       MessageIcon::Critical);
}

void TForm1::Compileasm1Click(QObject *)
{
    compileActiveFile(AsPath, QStringLiteral("Asm compiler"));
}

void TForm1::CompileC1Click(QObject *)
{
    compileActiveFile(CcPath, QStringLiteral("C compiler"));
}

void TForm1::compileActiveFile(const QString &toolCommand, const QString &toolField)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    const QString caption = editor->Caption();
    ShowStatus(QStringLiteral("Compiling %1 ...").arg(caption));
    // Painted now: the wait that follows takes a moment before it paints anything.
    statusBar()->repaint();
    const QString failure = runTool(toolCommand, caption, toolField, editor, true);
    if (failure.isEmpty())
        ShowStatus(QStringLiteral("Compiled %1").arg(caption));
    else
        ShowStatus(QStringLiteral("Compile failed: %1 (%2)").arg(caption, failure));
}

void TForm1::Runwithemu01Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        RunWithEmu(0, editor->Caption());
}

void TForm1::Runwithemu11Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        RunWithEmu(1, editor->Caption());
}

void TForm1::Runwithemu21Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        RunWithEmu(2, editor->Caption());
}

void TForm1::Runwithemu31Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        RunWithEmu(3, editor->Caption());
}

void TForm1::Runwithemu41Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        RunWithEmu(4, editor->Caption());
}

void TForm1::RunWithEmu(int index, const QString &caption)
{
    if (index < 0 || index >= int(EmuPath.size()))
        return;
    const QString romImage = RomImageName(caption);
    const QString failure = runTool(EmuPath[size_t(index)], romImage, QStringLiteral("Emu #%1").arg(index),
                                    activeEditor(), false);
    // A run that went well leaves the status line alone.
    if (!failure.isEmpty())
        ShowStatus(QStringLiteral("Run failed: %1 (%2)").arg(romImage, failure));
}

// Runs a tool command on a file through the command interpreter, showing it all in the Output
// pane; returns why it failed, or nothing when it ran and exited with code 0.
QString TForm1::runTool(const QString &toolCommand, const QString &fileName, const QString &toolField,
                        TFormEdit *editor, bool noteUnsavedChanges)
{
    OutputPane *pane = showOutputPane();
    if (isBlankToolCommand(toolCommand)) {
        // Run as it is, the command line would execute the file itself.
        pane->showMessage(QStringLiteral("No tool command set: fill in the field \"%1\" of "
                                         "Option \u25B8 Preferences.")
                              .arg(toolField));
        return QStringLiteral("no tool command set");
    }
    const QString commandLine = composeCommandLine(toolCommand, fileName);
    const QString folder = workingFolderFor(editor, fileName);
    pane->beginRun(commandLine, folder, noteUnsavedChanges && editor && editor->hasRealChanges());
    const InterpreterCall call = interpreterCall(commandLine);
    const ToolResult result = m_toolRunner->run(call.program, call.arguments, folder, commandLine);
    pane->endRun(result);
    return result.succeeded() ? QString() : failureReason(result);
}

OutputPane *TForm1::showOutputPane()
{
    if (!m_outputPane) {
        m_outputPane = new OutputPane(this);
        addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
        // A third of the window: the editor windows keep the larger part.
        resizeDocks({m_outputPane}, {height() / 3}, Qt::Vertical);
        m_toolRunner = new ToolRunner(this);
        connect(m_toolRunner, &ToolRunner::outputArrived, m_outputPane, &OutputPane::appendOutput);
        connect(m_outputPane, &OutputPane::diagnosticActivated, this,
                [this](const Diagnostic &diagnostic) { runGuarded([&] { goToDiagnostic(diagnostic); }); });
    }
    m_outputPane->show();
    return m_outputPane;
}

void TForm1::NextError1Click(QObject *)
{
    if (m_outputPane)
        m_outputPane->nextError();
}

void TForm1::PreviousError1Click(QObject *)
{
    if (m_outputPane)
        m_outputPane->previousError();
}

void TForm1::goToDiagnostic(const Diagnostic &diagnostic)
{
    TFormEdit *editor = editorForFile(mdiArea(), diagnostic.file);
    if (editor)
        mdiArea()->setActiveSubWindow(editor->subWindow());
    else
        editor = openEditor(this, diagnostic.file);
    placeCaret(editor->RichEdit1, diagnostic.line, diagnostic.column);
}
