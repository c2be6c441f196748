#include "core/outputdiagnostics.h"

#include "core/outputlines.h"
#include "core/pathnames.h"

#include <algorithm>

OutputDiagnostics::OutputDiagnostics(const QString &workingFolder) : m_folders(workingFolder) {}

void OutputDiagnostics::update(const OutputLines &lines)
{
    for (qint64 line = std::max(m_nextLine, lines.firstLine()); line < lines.endLine(); ++line) {
        const QByteArrayView bytes = lines.bytes(line);
        const bool changesFolder = m_folders.readLine(bytes);
        // Such a line also ends a message spread over several lines; it reports nothing itself.
        std::optional<Diagnostic> diagnostic = m_parser.parseLine(bytes);
        if (!diagnostic || changesFolder)
            continue;
        if (!diagnostic->file.isEmpty())
            diagnostic->file = resolvedPath(m_folders.folder(), diagnostic->file);
        // The earlier lines of a message spread over several may belong to no one else, and may
        // be gone already.
        const qint64 earliest = std::max(m_links.empty() ? 0 : m_links.back().lastLine + 1, lines.firstLine());
        const qint64 firstLine = std::max(line - diagnostic->outputLines + 1, earliest);
        m_links.push_back({firstLine, line, std::move(*diagnostic)});
    }
    m_nextLine = lines.endLine();
    while (!m_links.empty() && m_links.front().lastLine < lines.firstLine())
        m_links.pop_front();
}

const OutputDiagnostics::Link *OutputDiagnostics::linkAt(qint64 line) const
{
    const auto found = std::lower_bound(m_links.begin(), m_links.end(), line,
                                        [](const Link &link, qint64 number) { return link.lastLine < number; });
    if (found == m_links.end() || found->firstLine > line)
        return nullptr;
    return &*found;
}
