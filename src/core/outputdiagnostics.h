#pragma once

#include "core/errorparser.h"
#include "core/makedirectories.h"

#include <QString>
#include <deque>

class OutputLines;

// The diagnostics that a tool's output reports, each with the output lines that report it: the
// links of the Output pane, and the marks in the editors. Each line is read once, as it
// completes; diagnostics whose lines are no longer kept are forgotten.
class OutputDiagnostics
{
public:
    struct Link
    {
        qint64 firstLine; // the output lines that report it, as OutputLines numbers them
        qint64 lastLine;
        // Its file absolute: a relative name is taken from the folder make was in when it printed
        // the line (make's directory lines), else from the run's folder.
        Diagnostic diagnostic;
    };

    explicit OutputDiagnostics(const QString &workingFolder = QString());

    // Reads the lines completed since the last call.
    void update(const OutputLines &lines);

    const std::deque<Link> &links() const { return m_links; }
    // The link that the line belongs to, or nullptr.
    const Link *linkAt(qint64 line) const;

private:
    MakeDirectoryTracker m_folders;
    ErrorLineParser m_parser;
    std::deque<Link> m_links; // in line order, none sharing a line
    qint64 m_nextLine = 0;    // the first line not read yet
};
