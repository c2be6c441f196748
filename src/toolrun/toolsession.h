#pragma once

#include "core/compilereport.h"
#include "core/errorparser.h"
#include "core/sourcelanguage.h"
#include "core/toolcommands.h"
#include "toolrun/toolrunner.h"

#include <QHash>
#include <QObject>
#include <vector>

class EditorWindows;
class OutputPane;
class QMainWindow;
class TFormEdit;

// How a compile or run command went, for the status line.
struct ToolRunOutcome
{
    enum class Kind { Succeeded, Failed, NoToolCommand };

    Kind kind = Kind::Failed;
    ToolResult result; // Succeeded, Failed: how the tool ended

    bool succeeded() const { return kind == Kind::Succeeded; }
    // "exit code N", "could not start", "stopped" or "no tool command set".
    QString failureReason() const;
};

// The compile, build and run commands' work: runs one tool command line at a time on the active
// document's file, its project or its ROM image, shows it in the Output pane, keeps the run's diagnostics,
// steps through them into the editors, and marks them in every editor window of their files.
class ToolSession : public QObject
{
    Q_OBJECT

public:
    using Compiler = CompilerKind;
    // What Build project and Clean project ask make for.
    enum class MakeGoal { Build, Clean };
    // The Output pane docks in `window` at the first run.
    ToolSession(QMainWindow *window, EditorWindows &editors, const ToolCommands &commands);

    ToolRunOutcome compile(TFormEdit *editor, Compiler compiler);
    // Starts the active file's own image, else its project's newest (see imageToRun).
    ToolRunOutcome runEmulator(TFormEdit *editor, int index);
    // Starts an image named as it is (a file of the Project dock), in its own folder.
    ToolRunOutcome runImage(const QString &image, int index);
    // Runs `make -w` (or `make -w clean`) in the project of the editor's file, after saving each
    // open document with real changes inside the project's folder. Nothing runs when the file is
    // untitled, when no folder up to the root holds a makefile, or when a save fails or is
    // cancelled (a failed save's Exception goes on to the caller). True when make succeeded.
    bool build(TFormEdit *editor, MakeGoal goal);
    // Runs `make -w` in the folder itself, after saving the documents with real changes inside it.
    bool buildFolder(const QString &folder);

    // Step to the following or preceding diagnostic of the latest run, wrapping around.
    void nextError();
    void previousError();

    // Made at the first run; none before.
    OutputPane *outputPane() const { return m_outputPane; }
    // Makes the Output pane at its first use and shows it.
    OutputPane *showOutputPane();
    // A tool runs now: what it writes is not finished yet.
    bool isRunning() const { return m_runner->isRunning(); }

signals:
    // What the status line's third panel is to show now.
    void statusMessage(const QString &text);
    // A compile or a build ran (well or not): what it printed for the ROM map.
    void compiled(const CompileReport &report);
    // The Output pane was filled anew, or the user went to one of its diagnostics.
    void outputTaken();

private:
    ToolRunOutcome startImage(const QString &image, int index, TFormEdit *editor);
    bool make(const QString &folder, MakeGoal goal);
    ToolRunOutcome run(const QString &toolCommand, const QString &fileName, const QString &toolField,
                       TFormEdit *editor, bool noteUnsavedChanges, const QProcessEnvironment &environment);
    // Runs a program in the Output pane and marks what it reported in the editors.
    ToolResult execute(const QString &program, const QStringList &arguments, const QString &commandLine,
                       const QString &folder, bool unsavedChanges, const QProcessEnvironment &environment);
    // Saves the documents with real changes inside the folder; false when one was not saved.
    bool saveDocumentsIn(const QString &folder, const QString &shownFolder, const QString &failed);
    void clearMarks() const;
    // The latest run's diagnostics by the fileKey of their files.
    QHash<QString, std::vector<Diagnostic>> diagnosticsByFile() const;
    void markEditors() const;
    void mark(TFormEdit *editor) const;

    QMainWindow *m_window;
    EditorWindows &m_editors;
    const ToolCommands &m_commands;
    ToolRunner *m_runner;
    OutputPane *m_outputPane = nullptr;
};
