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
};

// The compile and run commands' work: runs one tool command line at a time on the active
// document's file or ROM image, shows it in the Output pane, keeps the run's diagnostics,
// steps through them into the editors, and marks them in every editor window of their files.
class ToolSession : public QObject
{
    Q_OBJECT

public:
    enum class Compiler { C, Assembler };
    // Opens a file into a new editor window; throws an Exception when it cannot be read,
    // leaving no window behind.
    using OpenFile = std::function<TFormEdit *(const QString &fileName)>;

    // The Output pane docks in `window` at the first run; `editors` holds the editor windows.
    ToolSession(QMainWindow *window, QMdiArea *editors, const ToolCommands &commands, OpenFile openFile);

    ToolRunOutcome compile(TFormEdit *editor, Compiler compiler);
    ToolRunOutcome runEmulator(TFormEdit *editor, int index);

    // Step to the following or preceding diagnostic of the latest run, wrapping around.
    void nextError();
    void previousError();

    // Made at the first run; none before.
    OutputPane *outputPane() const { return m_outputPane; }
    // Makes the Output pane at need, and shows it.
    OutputPane *showOutputPane();
    ToolRunner *runner() const { return m_runner; }

signals:
    // What the status line's third panel is to show now.
    void statusMessage(const QString &text);
    // A compile ran (well or not): what it printed for the ROM map.
    void compiled(const CompileReport &report);

private:
    ToolRunOutcome run(const QString &toolCommand, const QString &fileName, const QString &toolField,
                       TFormEdit *editor, bool noteUnsavedChanges);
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
