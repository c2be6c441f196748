#pragma once

#include "core/symbolfiles.h"
#include "core/toolcommands.h"
#include "emulator/debugsession.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QTimer>

class BreakpointBook;
class EditorWindows;
class QAction;
class QMainWindow;
class QMenu;
class RegistersDock;
class TFormEdit;
class ToolSession;

// The debug commands of the Run menu and what they show: the PC's line, the registers dock, the
// session's messages in the Output pane; and a rebuild during a session loaded into it. The
// work itself is the DebugSession's, the breakpoints are the BreakpointBook's.
class DebugControls : public QObject
{
    Q_OBJECT

public:
    DebugControls(QMainWindow *window, QMenu *runMenu, EditorWindows &editors, const ToolCommands &commands,
                  ToolSession *tools);
    ~DebugControls() override;

    DebugSession *session() const { return m_session; }
    RegistersDock *registersDock() const { return m_registers; }

    // F5: starts a session on the active file's image (compiled first when it or its symbol
    // file is older than the source), or continues when paused.
    void debug();
    void stepOver();
    void stepInto();
    void stepOut();
    void runToCursor();
    void pause();
    void stopDebugging();
    void toggleBreakpoint();

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                        void (DebugControls::*handler)());
    void updateActions();
    // Whether the source, or any document of its project, has changes not yet saved.
    bool hasUnsavedSource(TFormEdit *editor) const;
    // Compiles the file, or builds its project, saving the changed documents first.
    bool build(TFormEdit *editor);
    // Starts a session on the image once its symbol file is parsed; `built`: it was just built.
    void startOn(const QString &source, const QString &image, bool built);
    void startWith(const QString &source, const QString &image, bool built, const SymbolFiles::Parsed &symbols);
    // The image and its symbol file as loaded into the session.
    struct BuildStamp
    {
        QDateTime image;
        QDateTime symbols;
        bool operator==(const BuildStamp &other) const { return image == other.image && symbols == other.symbols; }
    };
    BuildStamp stampOf(const QString &image) const;
    void watchBuild(const QString &image);
    // A rebuild of the session's image, once it is whole: loaded into the session.
    void reloadIfRebuilt();
    void showPaused(const SourcePlace &place, const CpuRegisters &registers);
    void clearPcLines();
    // Brings the emulator's window forward as the game runs on.
    void showGame();
    void say(const QString &text);

    QMainWindow *m_window;
    EditorWindows &m_editors;
    const ToolCommands &m_commands;
    ToolSession *m_tools;
    DebugSession *m_session;
    BreakpointBook *m_breakpoints;
    RegistersDock *m_registers = nullptr;
    QMap<QString, QAction *> m_actions;
    bool m_starting = false; // the symbol file is being parsed for a session
    QFileSystemWatcher m_buildWatcher;
    QTimer m_rebuildQuiet;   // the files have not changed for a moment
    BuildStamp m_loaded;
    bool m_saidSomething = false; // in the Output pane, during this session
};
