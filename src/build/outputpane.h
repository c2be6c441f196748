#pragma once

#include "build/errorparser.h"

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
    // The tool's output as it arrives, decoded as UTF-8 line by line; shown shortly after.
    void appendOutput(const QByteArray &bytes);
    // Shows the rest of the output and how the run ended.
    void endRun(const ToolResult &result);
    // Replaces the contents with a message, for a command that ran nothing.
    void showMessage(const QString &text);

    // Step to the following or preceding link, wrapping around; false when there is none.
    bool nextError();
    bool previousError();

    QPlainTextEdit *view() const { return m_view; }
    int diagnosticCount() const { return int(m_links.size()); }

signals:
    // The diagnostic's file is absolute: a relative name is taken from the run's folder.
    void diagnosticActivated(const Diagnostic &diagnostic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Link
    {
        int blockNumber;
        Diagnostic diagnostic;
    };

    void clear();
    QTextCursor endCursor() const;
    // Takes the complete lines out of the pending output, and an unfinished line too when it is
    // long or the run is over; each ends in '\n'.
    QByteArray takeShowableLines(bool final);
    void flush(bool final);
    void addLink(QTextCursor &cursor, const QString &line, Diagnostic diagnostic);
    int linkAt(int blockNumber) const;
    void activate(int linkIndex);
    void scrollToEnd();

    QPlainTextEdit *m_view;
    QTimer m_flushTimer;
    QByteArray m_pending;    // output not taken as lines yet: an unfinished last line
    int m_partialStart = -1; // where the unfinished line is shown, to be replaced; -1 when not
    ErrorLineParser m_parser;
    QString m_workingFolder;
    std::vector<Link> m_links; // in block order
    int m_current = -1;
    QTextCharFormat m_plainFormat;
    QTextCharFormat m_noteFormat;
    QTextCharFormat m_errorFormat;
    QTextCharFormat m_warningFormat;
};
