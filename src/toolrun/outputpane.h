#pragma once

#include "core/errorparser.h"

#include <QDockWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <vector>

class QPlainTextEdit;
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
    // The tool's output as it arrives, decoded as UTF-8 line by line; shown shortly after, a
    // slice at a time, so that a flood of output never holds up the event loop for long.
    void appendOutput(const QByteArray &bytes);
    // Shows the rest of the output and then how the run ended; returns when all is shown. The
    // event loop turns between slices, without user input, as it does while a tool runs.
    void endRun(const ToolResult &result);
    // Replaces the contents with a message, for a command that ran nothing.
    void showMessage(const QString &text);

    // Step to the following or preceding link, wrapping around; false when there is none.
    bool nextError();
    bool previousError();

    QPlainTextEdit *view() const { return m_view; }
    int diagnosticCount() const { return int(m_links.size()); }
    // The latest run's diagnostics in the order they were reported; files are absolute.
    std::vector<Diagnostic> diagnostics() const;

signals:
    // The diagnostic's file is absolute: a relative name is taken from the run's folder.
    void diagnosticActivated(const Diagnostic &diagnostic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The output lines (blocks) that report one diagnostic.
    struct Link
    {
        int firstBlock;
        int lastBlock;
        Diagnostic diagnostic;
    };

    void clear();
    QTextCursor endCursor() const;
    // Whether the pending output holds something to show now: a complete line, a piece of a long
    // one, or, once the run is over, whatever is left.
    bool hasShowableOutput() const;
    // Takes at most a slice of showable lines out of the pending output; each ends in '\n'.
    QByteArray takeSlice();
    // Shows one slice; true when more is left to show.
    bool showSlice();
    void addLink(QTextCursor &cursor, const QString &line, Diagnostic diagnostic);
    int linkAt(int blockNumber) const;
    // Selects a link's lines in the view; emits nothing.
    void selectLink(int linkIndex);
    void activate(int linkIndex);
    void scrollToEnd();
    // After a run: the first diagnostic at the top of the view, or else the end of the output.
    void showFirstDiagnostic();

    QPlainTextEdit *m_view;
    QTimer m_flushTimer;
    QByteArray m_pending;    // output not shown as lines yet
    int m_partialStart = -1; // where the unfinished line is shown, to be replaced; -1 when not
    bool m_runOver = false;  // the tool has ended: its unfinished last line is complete
    ErrorLineParser m_parser;
    QString m_workingFolder;
    std::vector<Link> m_links; // in block order, none sharing a block
    int m_current = -1;
    QPoint m_pressedAt; // where the latest mouse press in the view was
    QTextCharFormat m_plainFormat;
    QTextCharFormat m_noteFormat;
    QTextCharFormat m_errorFormat;
    QTextCharFormat m_warningFormat;
};
