#include "core/matchlines.h"

#include <algorithm>
#include <cstring>

namespace {
const QString cutMark = QStringLiteral("…");

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many of the bytes are this byte. Counted in runs of 255 bytes into a byte-wide count, which
// the compiler turns into vector code that takes 16 or 32 bytes a step (std::count widens every
// byte to a 64-bit count: six times slower).
qsizetype countOf(char byte, const char *begin, const char *end)
{
    qsizetype total = 0;
    while (begin < end) {
        const char *runEnd = begin + std::min<qsizetype>(end - begin, 255);
        unsigned char inRun = 0;
        for (; begin < runEnd; ++begin)
            inRun += *begin == byte;
        total += inRun;
    }
    return total;
}

// How many UTF-16 units bytes of the text decode to: in UTF-8 one for each character, two for
// one of four bytes.
int decodedLength(const SearchedText &text, qsizetype from, qsizetype to)
{
    if (!text.isUtf8())
        return int(to - from);
    int units = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char byte = text.bytes()[i];
        units += int(!isUtf8Continuation(byte)) + int(static_cast<unsigned char>(byte) >= 0xF0);
    }
    return units;
}

// How many characters bytes of the text are: in UTF-8 one for each byte that starts a character.
int characterCount(const SearchedText &text, qsizetype from, qsizetype to)
{
    if (!text.isUtf8())
        return int(to - from);
    int characters = 0;
    for (qsizetype i = from; i < to; ++i)
        characters += int(!isUtf8Continuation(text.bytes()[i]));
    return characters;
}

// Walks forward through a document's lines, counting them. Line ends are counted in whole runs
// of bytes, not looked for one by one: sources are mostly short lines.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    // Moves to the line that holds the byte at `at`, which is never before the last place asked.
    void moveTo(qsizetype at)
    {
        if (at <= m_counted)
            return;
        const char *begin = m_bytes.data() + m_counted;
        const char *end = m_bytes.data() + at;
        const qsizetype lineFeeds = countOf('\n', begin, end);
        const bool anyCarriageReturn = std::memchr(begin, '\r', size_t(end - begin)) != nullptr;
        const qsizetype carriageReturns = anyCarriageReturn ? countOf('\r', begin, end) : 0;
        const qsizetype loneCarriageReturns = carriageReturns ? carriageReturns - lineFeedsAfterCarriageReturns(at) : 0;
        if (lineFeeds + loneCarriageReturns > 0) {
            m_number += int(lineFeeds + loneCarriageReturns);
            const qsizetype lastLineFeed = lineFeeds ? lastBefore('\n', at) : -1;
            m_start = std::max(lastLineFeed, loneCarriageReturns ? lastLoneCarriageReturnBefore(at) : -1) + 1;
            m_contentEnd = -1;
        }
        m_counted = at;
    }

    int number() const { return m_number; }
    qsizetype start() const { return m_start; }
    // Where the line's text ends: at its CR or LF, or at the end of the document.
    qsizetype contentEnd()
    {
        if (m_contentEnd < 0) {
            const void *lineFeed = std::memchr(m_bytes.data() + m_start, '\n', size_t(m_bytes.size() - m_start));
            const qsizetype textEnd = lineFeed ? static_cast<const char *>(lineFeed) - m_bytes.data() : m_bytes.size();
            const void *carriageReturn = std::memchr(m_bytes.data() + m_start, '\r', size_t(textEnd - m_start));
            m_contentEnd = carriageReturn ? static_cast<const char *>(carriageReturn) - m_bytes.data() : textEnd;
        }
        return m_contentEnd;
    }

private:
    // A CR ends a line on its own; before an LF, the LF ends it.
    bool isLoneCarriageReturn(qsizetype at) const
    {
        return m_bytes[at] == '\r' && (at + 1 == m_bytes.size() || m_bytes[at + 1] != '\n');
    }

    // The CR LF pairs whose CR lies between the place last asked and `at`.
    qsizetype lineFeedsAfterCarriageReturns(qsizetype at) const
    {
        const char *bytes = m_bytes.data();
        const qsizetype end = std::min(at, m_bytes.size() - 1);
        qsizetype pairs = 0;
        for (qsizetype i = m_counted; i < end; ++i)
            pairs += bytes[i] == '\r' && bytes[i + 1] == '\n';
        return pairs;
    }

    // The last such byte between the place last asked and `at`, -1 when there is none.
    qsizetype lastBefore(char byte, qsizetype at) const
    {
        const void *found = ::memrchr(m_bytes.data() + m_counted, byte, size_t(at - m_counted));
        return found ? static_cast<const char *>(found) - m_bytes.data() : -1;
    }

    qsizetype lastLoneCarriageReturnBefore(qsizetype at) const
    {
        qsizetype last = lastBefore('\r', at);
        while (last >= 0 && !isLoneCarriageReturn(last))
            last = lastBefore('\r', last);
        return last;
    }

    QByteArrayView m_bytes;
    qsizetype m_counted = 0; // line ends before this place are counted
    int m_number = 1;
    qsizetype m_start = 0;
    qsizetype m_contentEnd = -1; // not looked for yet
};
} // namespace

QList<LineMatch> lineMatches(const SearchedText &text, const QList<ByteRange> &matches)
{
    const QByteArrayView bytes = text.bytes();
    QList<LineMatch> lines;
    lines.reserve(matches.size());
    LineCursor cursor(bytes);
    QString lastText;
    qsizetype lastShownStart = -1;
    qsizetype lastShownEnd = -1;
    for (const ByteRange &match : matches) {
        cursor.moveTo(match.start);
        const qsizetype lineStart = cursor.start();
        const qsizetype contentEnd = cursor.contentEnd();
        // A match may start on the line's own end (a regular expression's "\n").
        const qsizetype matchStart = std::min(match.start, contentEnd);
        qsizetype shownStart = lineStart;
        qsizetype shownEnd = contentEnd;
        if (contentEnd - lineStart > maxShownLineBytes) {
            shownEnd = std::min(contentEnd, std::max(lineStart, matchStart - shownBytesBeforeMatch) + maxShownLineBytes);
            shownStart = std::max(lineStart, std::min(matchStart - shownBytesBeforeMatch, shownEnd - maxShownLineBytes));
            if (text.isUtf8()) { // cut between characters, never inside one
                while (shownStart < matchStart && isUtf8Continuation(bytes[shownStart]))
                    ++shownStart;
                while (shownEnd < contentEnd && isUtf8Continuation(bytes[shownEnd]))
                    --shownEnd;
            }
        }
        const qsizetype matchEnd = std::clamp(match.start + match.length, matchStart, shownEnd);
        const bool cutBefore = shownStart > lineStart;
        // Matches in one line share its text, decoded once.
        if (shownStart != lastShownStart || shownEnd != lastShownEnd) {
            lastText = text.decoded(shownStart, shownEnd - shownStart);
            if (cutBefore)
                lastText.prepend(cutMark);
            if (shownEnd < contentEnd)
                lastText.append(cutMark);
            lastShownStart = shownStart;
            lastShownEnd = shownEnd;
        }
        LineMatch line;
        line.line = cursor.number();
        line.text = lastText;
        line.start = int(cutBefore) * int(cutMark.size()) + decodedLength(text, shownStart, matchStart);
        line.length = decodedLength(text, matchStart, matchEnd);
        line.column = 1 + characterCount(text, lineStart, matchStart);
        lines.append(line);
    }
    return lines;
}
