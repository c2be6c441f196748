#pragma once

#include "core/errorparser.h"
#include "core/rommap.h"
#include "core/toolcommands.h"
#include "toolrun/toolrunner.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <vector>

class OutputPane;
class QMainWindow;
class QMdiArea;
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

// What a compile that ran left for the ROM map: the segment tables it printed, and where to look
// for the files it wrote.
struct CompileReport
{
    QString file;           // the compiled file, absolute; empty for an untitled document
    QString workingFolder;  // where the tool ran
    QDateTime started;      // files older than this were not written by the run
    std::vector<RomMap> maps;
    bool succeeded = true;  // the tool ended with exit code 0
    bool cleaned = false;   // the run was Clean project: it removes images, it never makes one
};

// The compile, build and run commands' work: runs one tool command line at a time on the active
// document's file, its project or its ROM image, shows it in the Output pane, keeps the run's diagnostics,
// steps through them into the editors, and marks them in every editor window of their files.
class ToolSession : public QObject
{
    Q_OBJECT

public:
    enum class Compiler { C, Assembler };
    // What Build project and Clean project ask make for.
    enum class MakeGoal { Build, Clean };
    // Opens a file into a new editor window; throws an Exception when it cannot be read,
    // leaving no window behind.
    using OpenFile = std::function<TFormEdit *(const QString &fileName)>;

    // The Output pane docks in `window` at the first run; `editors` holds the editor windows.
    ToolSession(QMainWindow *window, QMdiArea *editors, const ToolCommands &commands, OpenFile openFile);

    ToolRunOutcome compile(TFormEdit *editor, Compiler compiler);
    // Starts the active file's own image, else its project's newest (see imageToRun).
    ToolRunOutcome runEmulator(TFormEdit *editor, int index);
    // Runs `make -w` (or `make -w clean`) in the project of the editor's file, after saving each
    // open document with real changes inside the project's folder. Nothing runs when the file is
    // untitled, when no folder up to the root holds a makefile, or when a save fails or is
    // cancelled (a failed save's Exception goes on to the caller). True when make succeeded.
    bool build(TFormEdit *editor, MakeGoal goal);

    // Step to the following or preceding diagnostic of the latest run, wrapping around.
    void nextError();
    void previousError();

    // Made at the first run; none before.
    OutputPane *outputPane() const { return m_outputPane; }
    // Makes the Output pane at its first use and shows it.
    OutputPane *showOutputPane();

signals:
    // What the status line's third panel is to show now.
    void statusMessage(const QString &text);
    // A compile or a build ran (well or not): what it printed for the ROM map.
    void compiled(const CompileReport &report);

private:
    ToolRunOutcome run(const QString &toolCommand, const QString &fileName, const QString &toolField,
                       TFormEdit *editor, bool noteUnsavedChanges, const QProcessEnvironment &environment);
    // Runs a program in the Output pane and marks what it reported in the editors.
    ToolResult execute(const QString &program, const QStringList &arguments, const QString &commandLine,
                       const QString &folder, bool unsavedChanges, const QProcessEnvironment &environment);
    // Saves the documents with real changes inside the folder; false when one was not saved.
    bool saveDocumentsIn(const QString &folder, const QString &shownFolder, const QString &failed);
    void clearMarks() const;
    void goToDiagnostic(const Diagnostic &diagnostic);
    void markEditors() const;
    void mark(TFormEdit *editor) const;

    QMainWindow *m_window;
    QMdiArea *m_editors;
    const ToolCommands &m_commands;
    OpenFile m_openFile;
    ToolRunner *m_runner;
    OutputPane *m_outputPane = nullptr;
};
