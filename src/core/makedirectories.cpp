#include "core/makedirectories.h"

#include "core/pathnames.h"

#include <algorithm>
#include <cstring>

namespace {
// A make's name and level ("make: ", "make[2]: ", "gmake[1]: ") is never longer than this.
constexpr qsizetype longestPrefix = 64;

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the text after "make: " or "make[N]: " starts, or -1 when the line does not start so.
qsizetype afterMakePrefix(QByteArrayView line)
{
    const auto *colon = static_cast<const char *>(std::memchr(line.data(), ':', size_t(std::min(line.size(), longestPrefix))));
    if (!colon)
        return -1;
    const qsizetype at = colon - line.data();
    if (at + 1 >= line.size() || line[at + 1] != ' ')
        return -1;
    QByteArrayView name = line.first(at);
    if (name.endsWith(']')) {
        const qsizetype open = name.lastIndexOf('[');
        if (open < 0 || !isDigits(name.sliced(open + 1, name.size() - open - 2)))
            return -1;
        name = name.first(open);
    }
    if (!name.endsWith("make") || name.contains(' ') || name.contains('\t'))
        return -1;
    return at + 2;
}

// The folder of "'/a/b'", quoted as make 4 does or as older ones did ("`/a/b'"). The name
// runs to the last quote: a folder's name may hold quotes and blanks of its own.
bool unquote(QByteArrayView quoted, QString &folder)
{
    if (quoted.size() < 2 || (quoted.front() != '\'' && quoted.front() != '`') || quoted.back() != '\'')
        return false;
    folder = QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
    return !folder.isEmpty();
}
} // namespace

MakeDirectoryTracker::MakeDirectoryTracker(const QString &startFolder) : m_startFolder(startFolder) {}

bool MakeDirectoryTracker::readLine(QByteArrayView line)
{
    const qsizetype textStart = afterMakePrefix(line);
    if (textStart < 0)
        return false;
    const QByteArrayView text = line.sliced(textStart);
    static constexpr QByteArrayView entering("Entering directory ");
    static constexpr QByteArrayView leaving("Leaving directory ");
    const bool enters = text.startsWith(entering);
    if (!enters && !text.startsWith(leaving))
        return false;
    QString name;
    if (!unquote(text.sliced(enters ? entering.size() : leaving.size()), name))
        return false;
    // make names the folder in full; a relative name would be taken from where make was.
    const QString folder = resolvedPath(this->folder(), name);
    if (enters) {
        if (m_entered.size() == maxDepth)
            m_entered.removeFirst();
        m_entered << folder;
    } else {
        // Parallel makes may leave in another order than they entered: the folder left goes,
        // wherever it is; a folder never entered changes nothing.
        const qsizetype at = m_entered.lastIndexOf(folder);
        if (at >= 0)
            m_entered.removeAt(at);
    }
    return true;
}
