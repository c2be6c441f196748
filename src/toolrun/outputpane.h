#pragma once

#include "core/outputdiagnostics.h"

#include <QByteArray>
#include <QDockWidget>
#include <QTimer>
#include <vector>

class OutputModel;
class OutputView;
struct ToolResult;

// The Output pane: what the latest tool run printed, headed by its command line and folder and
// closed by how it ended. Lines that report an error or a warning are links; activating one (a
// click, Return, or stepping with nextError/previousError) emits diagnosticActivated.
class OutputPane : public QDockWidget
{
    Q_OBJECT

public:
    explicit OutputPane(QWidget *parent = nullptr);

    // Starts a new run: clears the pane and forgets the previous run's links.
    void beginRun(const QString &commandLine, const QString &workingFolder, bool unsavedChanges);
    // The tool's output as it arrives, read into lines at once and shown shortly after. It comes
    // in the pieces the runner reads from its pipe, small enough to read between two turns of
    // the event loop.
    void appendOutput(const QByteArray &bytes);
    // Shows the rest of the output and then how the run ended.
    void endRun(const ToolResult &result);
    // Replaces the contents with a message, for a command that ran nothing.
    void showMessage(const QString &text);

    // Step to the following or preceding link, wrapping around; false when there is none.
    bool nextError();
    bool previousError();

    OutputView *view() const { return m_view; }
    OutputModel *model() const { return m_model; }
    int diagnosticCount() const;
    // The latest run's diagnostics in the order they were reported; files are absolute.
    std::vector<Diagnostic> diagnostics() const;

signals:
    // The diagnostic's file is absolute: a relative name taken from the run's folder.
    void diagnosticActivated(const Diagnostic &diagnostic);
    // A run or a message replaced what the pane showed.
    void filled();

private:
    void start(const QStringList &notes, const QString &workingFolder);
    // Shows what was read since the last showing, following the end of the output.
    void showOutput();
    void activateRow(int row);
    // Selects a link's lines and brings them in sight; emits nothing.
    void selectLink(const OutputDiagnostics::Link &link);
    void activate(const OutputDiagnostics::Link &link);
    // After a run: the first diagnostic at the top of the view, or else the end of the output.
    void showFirstDiagnostic();

    OutputModel *m_model;
    OutputView *m_view;
    QTimer m_showTimer;
    qint64 m_currentLink = -1;  // the first line of the link stepped to last; -1 before any
};
