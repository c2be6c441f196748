#pragma once

#include "core/symbolfiles.h"
#include "core/toolcommands.h"
#include "core/watchmemory.h"
#include "emulator/debugsession.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>

class BreakpointBook;
class BreakpointsDock;
class CallStackDock;
class MemoryDock;
class ProgramData;
class EditorWindows;
class QAction;
class QMainWindow;
class QMenu;
class RegistersDock;
class TFormEdit;
class ToolSession;
class WatchDock;

// The debug commands of the Run menu and what they show: the PC's line, the registers, the
// watches, the call stack, the session's messages in the Output pane; the data breakpoints and
// the watches of each project, kept between sessions; and a rebuild during a session loaded
// into it. The work itself is the DebugSession's, the line breakpoints are the BreakpointBook's,
// the data by name is ProgramData's.
class DebugControls : public QObject
{
    Q_OBJECT

public:
    DebugControls(QMainWindow *window, QMenu *runMenu, EditorWindows &editors, const ToolCommands &commands,
                  ToolSession *tools);
    ~DebugControls() override;

    DebugSession *session() const { return m_session; }
    RegistersDock *registersDock() const { return m_registers; }
    WatchDock *watchDock() const { return m_watch; }
    CallStackDock *callStackDock() const { return m_callStack; }
    MemoryDock *memoryDock() const { return m_memory; }
    BreakpointsDock *breakpointsDock() const { return m_breakpointList; }
    // The Window menu's items that show or hide the debugger's docks that are not shown by
    // themselves at a stop.
    void addWindowItems(QMenu *windowMenu);
    QList<DataWatch> dataBreakpoints() const { return m_dataWatches; }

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
    // Shift+F9: the selection, or the word at the caret, of the active editor as a watch.
    void addWatch();
    void breakOnWrite();
    void breakOnRead();
    // Sets a data breakpoint on the expression's bytes, or takes away the one there is.
    void toggleDataBreakpoint(const QString &expression, bool write);

signals:
    // For the status line's third panel: where a data breakpoint stopped the game.
    void statusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void showDataBreakpointHit(const QStringList &names, bool written);
    // The selection of the active editor if it is on one line, else the name at the caret.
    QString expressionAtCaret() const;
    // The project whose watches the Watch dock shows: the file's project folder, else its own.
    void useWatchesOf(const QString &fileName);
    void rememberWatches();
    // The data breakpoints changed: kept, listed and sent.
    void dataBreakpointsChanged();
    QList<DebugSession::DataBreakpoint> resolvedDataBreakpoints();
    void breakOnAccessAtCaret(bool write);
    // The editor's context menu gains the watch commands; resting the mouse shows a value.
    void attach(TFormEdit *editor);
    void showValueAt(TFormEdit *editor, int position);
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
    ProgramData *m_data;
    WatchDock *m_watch;
    CallStackDock *m_callStack = nullptr;
    MemoryDock *m_memory;
    BreakpointsDock *m_breakpointList;
    QList<DataWatch> m_dataWatches;
    QSet<QString> m_reportedDataWatches; // unresolved ones said in the Output pane
    QString m_watchProject;              // whose watches are shown; empty before any
    QMap<QString, QAction *> m_actions;
    bool m_starting = false; // the symbol file is being parsed for a session
    QFileSystemWatcher m_buildWatcher;
    QTimer m_rebuildQuiet;   // the files have not changed for a moment
    BuildStamp m_loaded;
    bool m_saidSomething = false; // in the Output pane, during this session
};
