// The menu's handlers: each a short route to the object that owns the work, the active editor
// window, the tool session or the settings store.
#include "core/filestore.h"
#include "core/sourcelanguage.h"
#include "core/tiling.h"
#include "editing/findbar.h"
#include "editing/formedit.h"
#include "editing/gotolinebar.h"
#include "editing/editorwindows.h"
#include "editing/sourcenavigation.h"
#include "platform/application.h"
#include "platform/messagebox.h"
#include "prefs/formoption.h"
#include "rommap/rommappanel.h"
#include "shell/form1.h"
#include "shell/formabout.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"
#include "workspace/findinfilespanel.h"

#include <algorithm>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>

namespace {
const QString openFilter = QStringLiteral(
    "C files (*.c)|*.c|Assembler files (*.s, *.asm)|*.s;*.asm|All files (*.*)|*.*");
} // namespace

// File

void TForm1::New1Click(QObject *)
{
    new TFormEdit(this);
    ShowStatus(QStringLiteral("New window created."));
}

TFormEdit *TForm1::openFile(const QString &fileName, KeepOnFailure keep)
{
    checkReadable(fileName); // a FIFO, device or too large a file leaves no window behind
    auto *editor = new TFormEdit(this);
    try {
        editor->load(fileName);
    } catch (...) {
        if (keep == KeepOnFailure::No)
            delete editor->subWindow();
        throw;
    }
    return editor;
}

void TForm1::openFiles(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames)
        runGuarded([&] { openFile(QFileInfo(fileName).absoluteFilePath()); });
}

void TForm1::Open1Click(QObject *)
{
    OpenDialog1.Filter = openFilter;
    if (!OpenDialog1.Execute(this))
        return;
    openFile(OpenDialog1.FileName);
}

void TForm1::Save1Click(QObject *)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    editor->save();
    UpdateModifiedIndicator();
    // Another window on the same file now shows a file changed on disk.
    checkFilesOnDisk();
}

void TForm1::SaveAs1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor()) {
        editor->saveAs();
        checkFilesOnDisk();
    }
}

void TForm1::Close1Click(QObject *)
{
    if (QMdiSubWindow *window = mdiArea()->currentSubWindow())
        window->close(); // the editor window shows "Window destroyed." when it goes
    else
        ShowStatus(QStringLiteral("Window destroyed."));
}

void TForm1::Quit1Click(QObject *)
{
    close();
}

// Edit: the key releases of the clipboard shortcuts mark the document modified; the commands
// themselves leave that flag alone.

void TForm1::Cut1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->cut();
}

void TForm1::Copy1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->copy();
}

void TForm1::Paste1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->paste();
}

void TForm1::Clear1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->removeSelectedText();
}

void TForm1::Find1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->findBar()->open(false);
}

void TForm1::Replace1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->findBar()->open(true);
}

void TForm1::Gotoline1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->goToLineBar()->open();
}

void TForm1::Findinfiles1Click(QObject *)
{
    findInFilesPanel()->open();
}

void TForm1::Gotodefinition1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_navigation->goToDefinition(editor);
}

void TForm1::Gotosymbol1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_navigation->goToSymbol(editor);
}

void TForm1::Complete1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_navigation->complete(editor);
}

void TForm1::Instructionhelp1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_navigation->showHelp(editor);
}

// Compile and Run

void TForm1::Smartcompile1Click(QObject *sender)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    switch (compilerOfFile(editor->Caption())) {
    case CompilerKind::C:
        CompileC1Click(sender);
        return;
    case CompilerKind::Assembler:
        Compileasm1Click(sender);
        return;
    case CompilerKind::None:
        break;
    }
    showMessageBox(QStringLiteral("Can't determine file type"), QStringLiteral("Smart compiling aborted"),
                       MessageIcon::Critical);
}

void TForm1::Compileasm1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_tools->compile(editor, ToolSession::Compiler::Assembler);
}

void TForm1::CompileC1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        m_tools->compile(editor, ToolSession::Compiler::C);
}

void TForm1::NextError1Click(QObject *)
{
    if (m_stepsFindResults)
        m_findInFiles->next();
    else
        m_tools->nextError();
}

void TForm1::PreviousError1Click(QObject *)
{
    if (m_stepsFindResults)
        m_findInFiles->previous();
    else
        m_tools->previousError();
}

void TForm1::Buildproject1Click(QObject *)
{
    makeProject(false);
}

void TForm1::Cleanproject1Click(QObject *)
{
    makeProject(true);
}

void TForm1::makeProject(bool clean)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    m_tools->build(editor, clean ? ToolSession::MakeGoal::Clean : ToolSession::MakeGoal::Build);
    // The build saved documents as Save does.
    UpdateModifiedIndicator();
    checkFilesOnDisk();
}

void TForm1::Runwithemu01Click(QObject *)
{
    runWithEmulator(0);
}

void TForm1::Runwithemu11Click(QObject *)
{
    runWithEmulator(1);
}

void TForm1::Runwithemu21Click(QObject *)
{
    runWithEmulator(2);
}

void TForm1::Runwithemu31Click(QObject *)
{
    runWithEmulator(3);
}

void TForm1::Runwithemu41Click(QObject *)
{
    runWithEmulator(4);
}

void TForm1::runWithEmulator(int index)
{
    if (TFormEdit *editor = activeEditor())
        m_tools->runEmulator(editor, index);
}

// Option

void TForm1::LoadOptions()
{
    m_settings.load(m_commands);
    showSettingsFiles();
}

void TForm1::SaveOptions()
{
    m_settings.save(m_commands);
    showSettingsFiles();
}

void TForm1::Loadoptions1Click(QObject *)
{
    ShowStatus(QStringLiteral("Loading preferences..."));
    LoadOptions();
    // The dialog shows what was loaded: OK afterwards must not write its old texts back.
    if (FormOption)
        FormOption->showCommands();
    ShowStatus(QStringLiteral("Preferences loaded."));
}

void TForm1::Saveoptions1Click(QObject *)
{
    ShowStatus(QStringLiteral("Saving preferences..."));
    SaveOptions();
    ShowStatus(QStringLiteral("Preferences saved."));
}

void TForm1::Preferences1Click(QObject *)
{
    // Made at start-up; made here should start-up not have made it, or something deleted it.
    if (!FormOption)
        FormOption = new TFormOption(m_commands, this);
    FormOption->exec();
}

// Window

void TForm1::Tile1Click(QObject *)
{
    // Stacked one above the other at full width; QMdiArea's own tiling would make a grid.
    // Minimised windows stay where they are.
    QList<QMdiSubWindow *> windows;
    for (TFormEdit *editor : m_editorWindows->all()) {
        if (!editor->subWindow()->isMinimized())
            windows << editor->subWindow();
    }
    const QList<QRect> tiles = horizontalTiles(mdiArea()->viewport()->rect(), int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tiles[i]);
    }
    ShowStatus(QStringLiteral("Tiling windows."));
}

RomMapPanel *TForm1::romMapPanel()
{
    if (!m_romMap) {
        m_romMap = new RomMapPanel(this);
        // The one open path; a file already open is brought forward instead.
        m_romMap->setOpenSourceLine([this](const QString &fileName, int line) {
            m_editorWindows->showFile(fileName, std::max(line, 1)); // 0: no line, the file's start
        });
        // Beside the Output pane, which takes the window's bottom at the first tool run.
        addDockWidget(Qt::BottomDockWidgetArea, m_romMap);
        if (OutputPane *output = m_tools->outputPane())
            splitDockWidget(output, m_romMap, Qt::Horizontal);
        m_romMap->hide();
    }
    return m_romMap;
}

FindInFilesPanel *TForm1::findInFilesPanel()
{
    if (!m_findInFiles) {
        m_findInFiles = new FindInFilesPanel(*m_editorWindows, this);
        connect(m_findInFiles, &FindInFilesPanel::resultsTaken, this, [this] { m_stepsFindResults = true; });
        // Beside the Output pane, both in sight: a run's output never hides behind the results.
        addDockWidget(Qt::BottomDockWidgetArea, m_findInFiles);
        if (OutputPane *output = m_tools->outputPane())
            splitDockWidget(output, m_findInFiles, Qt::Horizontal);
        else
            resizeDocks({m_findInFiles}, {height() / 3}, Qt::Vertical);
    }
    return m_findInFiles;
}

// The two panel items show a hidden panel and hide a shown one.
void TForm1::Rommap1Click(QObject *)
{
    RomMapPanel *panel = romMapPanel();
    panel->setVisible(panel->isHidden());
}

void TForm1::Output1Click(QObject *)
{
    OutputPane *pane = m_tools->outputPane();
    if (pane && !pane->isHidden())
        pane->hide();
    else
        m_tools->showOutputPane();
}

void TForm1::Cascade1Click(QObject *)
{
    mdiArea()->cascadeSubWindows();
    ShowStatus(QStringLiteral("Cascading windows."));
}

// Help

void TForm1::About1Click(QObject *)
{
    if (!FormAbout)
        FormAbout = new TFormAbout(this);
    FormAbout->exec();
}
