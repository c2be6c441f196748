#pragma once

#include "editing/editorhost.h"
#include "platform/filedialog.h"
#include "core/toolcommands.h"
#include "prefs/settingsstore.h"

#include <QMainWindow>
#include <memory>

class DebugControls;
class EditorWindows;
class FindInFilesPanel;
class GraphicsDock;
class LinePictures;
class ProjectDock;
class QLabel;
class QMdiArea;
class RecentMenus;
class RomMapPanel;
class SourceNavigation;
class SpritesDock;
class TFormEdit;
class ToolSession;
namespace Ui { class TForm1; }

// The main window: an MDI frame whose menu is the command table of the whole program, whose
// status line is its one progress channel, and which holds the seven tool commands. Its
// handlers route each command to the object that does the work.
class TForm1 : public QMainWindow, public EditorHost
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Panel 2 of the status line; the only writer of that panel.
    void ShowStatus(const QString &text) override;
    // Panel 1 of the status line; written only through UpdateModifiedIndicator.
    void setModifiedIndicator(const QString &text);

    // The active editor window, or none. Unlike activeSubWindow() this holds also while the
    // application is inactive (a modal dialog is open, or no window has the focus).
    TFormEdit *activeEditor() const;
    QMdiArea *mdiArea() const;
    EditorWindows &editorWindows() override { return *m_editorWindows; }
    FileDialog &saveDialog() override { return SaveDialog1; }
    // Shows the active editor's Modified flag.
    void modifiedChanged() override;

    // The seven tool commands: CcPath, AsPath, EmuPath[0..4].
    ToolCommands &commands() { return m_commands; }
    DebugControls *debugControls() const { return m_debug; }
    // Made, docked beside the Output pane and hidden at need.
    RomMapPanel *romMapPanel();
    // Made and docked beside the Output pane at its first use.
    FindInFilesPanel *findInFilesPanel();
    ProjectDock *projectDock() const { return m_project; }

    // Settings file
    void LoadOptions();
    void SaveOptions();

    // Opens a file in a new editor window captioned with its full path: the one way files are
    // opened (File > Open, the command line, drops, error links). Throws Exception::cannotOpen
    // when it cannot be read, leaving an empty "New File" window unless told not to.
    enum class KeepOnFailure { Yes, No };
    TFormEdit *openFile(const QString &fileName, KeepOnFailure keep = KeepOnFailure::Yes);
    // Each editor window looks whether its file changed on disk since it was loaded or saved.
    void checkFilesOnDisk();
    // Opens each file; one that cannot be read is reported and the others still open.
    void openFiles(const QStringList &fileNames) override;

    FileDialog OpenDialog1{FileDialog::Mode::Open};
    FileDialog SaveDialog1{FileDialog::Mode::Save};

    // Menu handlers; each ignores its sender.
    void New1Click(QObject *sender);
    void Open1Click(QObject *sender);
    void Save1Click(QObject *sender);
    void SaveAs1Click(QObject *sender);
    void Close1Click(QObject *sender);
    void Quit1Click(QObject *sender);
    void Loadoptions1Click(QObject *sender);
    void Saveoptions1Click(QObject *sender);
    void Preferences1Click(QObject *sender);
    void Cut1Click(QObject *sender);
    void Copy1Click(QObject *sender);
    void Paste1Click(QObject *sender);
    void Clear1Click(QObject *sender);
    void Tile1Click(QObject *sender);
    void Cascade1Click(QObject *sender);
    void Rommap1Click(QObject *sender);
    void Output1Click(QObject *sender);
    void About1Click(QObject *sender);

    void Smartcompile1Click(QObject *sender);
    void Compileasm1Click(QObject *sender);
    void CompileC1Click(QObject *sender);
    void Runwithemu01Click(QObject *sender);
    void Runwithemu11Click(QObject *sender);
    void Runwithemu21Click(QObject *sender);
    void Runwithemu31Click(QObject *sender);
    void Runwithemu41Click(QObject *sender);
    void NextError1Click(QObject *sender);
    void PreviousError1Click(QObject *sender);
    void Buildproject1Click(QObject *sender);
    void Cleanproject1Click(QObject *sender);
    void Find1Click(QObject *sender);
    void Replace1Click(QObject *sender);
    void Gotoline1Click(QObject *sender);
    void Findinfiles1Click(QObject *sender);
    void Gotodefinition1Click(QObject *sender);
    void Gotosymbol1Click(QObject *sender);
    void Complete1Click(QObject *sender);
    void Instructionhelp1Click(QObject *sender);

private:
    void buildStatusLine();
    void nameSeparators();
    void bindCommands();
    void bindCommand(const char *actionName, void (TForm1::*handler)(QObject *));
    void bindMdiKeys();
    void placeOuterFrame();
    bool mayQuit();
    bool mayDiscardToolCommands();
    // The Load options and Save options items name the files they use.
    void showSettingsFiles();
    bool isMenuKey(const QKeyEvent *event) const;
    void runWithEmulator(int index);
    void makeProject(bool clean);
    void addProjectDock();
    void addGraphicsDock();
    void addSpritesDock();

    std::unique_ptr<Ui::TForm1> ui;
    QLabel *m_panels[3] = {};
    bool m_placed = false;
    ToolCommands m_commands;
    SettingsStore m_settings;
    EditorWindows *m_editorWindows = nullptr;
    ToolSession *m_tools = nullptr;
    SourceNavigation *m_navigation = nullptr;
    RecentMenus *m_recent = nullptr;
    DebugControls *m_debug = nullptr;
    RomMapPanel *m_romMap = nullptr;
    FindInFilesPanel *m_findInFiles = nullptr;
    ProjectDock *m_project = nullptr;
    LinePictures *m_pictures = nullptr;
    GraphicsDock *m_graphics = nullptr;
    SpritesDock *m_sprites = nullptr;
    // F8 and Shift+F8 step through the list that was filled or used last: the Output pane's
    // diagnostics, or the results of Find in files. Set here alone, from both lists' signals.
    bool m_stepsFindResults = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// Shows the active editor window's Modified flag in panel 1: "Modified" or a single blank.
void UpdateModifiedIndicator();

extern TForm1 *Form1;
