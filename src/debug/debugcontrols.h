#pragma once

#include "core/toolcommands.h"
#include "emulator/debugsession.h"

#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class RegistersDock;
class TFormEdit;
class ToolSession;

// The debug commands of the Run menu and what they show: breakpoints in the editors' margins,
// the PC's line, the registers dock, the session's messages in the Output pane. The work
// itself is the DebugSession's; the main window only hands over what this needs.
class DebugControls : public QObject
{
    Q_OBJECT

public:
    // Opens a file into a new editor window, the one open path; throws an Exception when it
    // cannot be read.
    using OpenFile = std::function<TFormEdit *(const QString &fileName)>;

    DebugControls(QMainWindow *window, QMenu *runMenu, QMdiArea *editors, const ToolCommands &commands,
                  ToolSession *tools, OpenFile openFile);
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                        void (DebugControls::*handler)());
    void updateActions();
    void attach(TFormEdit *editor);
    TFormEdit *activeEditor() const;
    TFormEdit *editorOf(const QString &fileName) const;
    DebugSession::Breakpoints breakpoints() const;
    // Draws a breakpoint where the session found the code for it.
    void moveBreakpoint(const QString &fileName, int fromLine, int toLine);
    void breakpointsChanged(TFormEdit *editor);
    // Whether the source, or any document of its project, has changes not yet saved.
    bool hasUnsavedSource(TFormEdit *editor) const;
    // Compiles the file, or builds its project, saving the changed documents first.
    bool build(TFormEdit *editor);
    void showPaused(const SourcePlace &place, const CpuRegisters &registers);
    void clearPcLines();
    // Brings the emulator's window forward as the game runs on.
    void showGame();
    void say(const QString &text);

    QMainWindow *m_window;
    QMdiArea *m_editors;
    const ToolCommands &m_commands;
    ToolSession *m_tools;
    OpenFile m_openFile;
    DebugSession *m_session;
    RegistersDock *m_registers = nullptr;
    QMap<QString, QAction *> m_actions;
    // The breakpoints of each file as its editor last had them: kept when it closes.
    QMap<QString, QList<int>> m_kept;
    QFileSystemWatcher m_imageWatcher;
    QTimer m_reloadDelay;
    bool m_saidSomething = false; // in the Output pane, during this session
};
