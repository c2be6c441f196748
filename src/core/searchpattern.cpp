/*
 * Finds and replaces a SearchPattern in a document's bytes by one of two routes, chosen once in
 * the constructor. Literal text is looked for in the bytes themselves, encoded into the document's
 * encoding unless it is ASCII. A regular expression, or literal text whose case folds beyond
 * ASCII, runs over the decoded text, and ByteOffsets turns its UTF-16 positions back into byte
 * offsets. replaceAll takes the same route as matches(), and MatchLines counts lines so that a
 * caller can pick which matches to replace.
 */
#include "core/searchpattern.h"

#include "core/bytesearch.h"
#include "core/namechars.h"

#include <QRegularExpressionMatchIterator>

#include <cstring>
#include <limits>

namespace {
// True when every UTF-16 unit is below 0x80, so the Latin-1 bytes are the same in an 8-bit or a
// UTF-8 document; empty text counts as ASCII.
bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// namechars.h's name character, in a regular expression: without Unicode properties \w is ASCII.
const QString nameCharacter = QStringLiteral("[\\w\\x{80}-\\x{10FFFF}]");

// The neighbouring byte on each side must be missing or not a name character: "cat" in "a cat_" at
// 2 fails, because the byte after it is '_'.
bool isWholeWord(QByteArrayView bytes, qsizetype start, qsizetype length)
{
    const qsizetype end = start + length;
    return (start == 0 || !isNameChar(bytes[start - 1])) && (end == bytes.size() || !isNameChar(bytes[end]));
}

// The byte offsets of places in a document's decoded text, asked for in increasing order:
// 8-bit text has a byte a character; UTF-8 one to three bytes for each UTF-16 unit, four for two.
class ByteOffsets
{
public:
    explicit ByteOffsets(const SearchedText &text) : m_bytes(text.bytes()), m_utf8(text.isUtf8()) {}

    // Walks on from the place asked for last, so each call costs only the units in between, and
    // calls must never go backward. In "aé€x", unit 3 is byte 6: 'a' takes one byte, 'é' two and
    // '€' three.
    qsizetype of(qsizetype unit)
    {
        if (!m_utf8)
            return unit;
        while (m_unit < unit) {
            const auto lead = static_cast<unsigned char>(m_bytes[m_byte]);
            // The lead byte gives the sequence length; a four-byte sequence decodes to a surrogate
            // pair and so moves two units.
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_unit += length == 4 ? 2 : 1;
        }
        return m_byte;
    }

private:
    QByteArrayView m_bytes;
    bool m_utf8;
    qsizetype m_byte = 0;
    qsizetype m_unit = 0;
};

// A backslash before a digit inserts that capture, and an unmatched or absent capture inserts
// nothing. A doubled backslash gives one backslash, and any other character, a trailing lone
// backslash included, is copied.
QString withCaptures(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        const QChar next = i + 1 < replacement.size() ? replacement.at(i + 1) : QChar();
        if (c == u'\\' && next >= u'0' && next <= u'9') {
            result += match.captured(next.unicode() - u'0');
            ++i;
        } else if (c == u'\\' && next == u'\\') {
            result += c;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
} // namespace

PatternMatcher::PatternMatcher(const SearchPattern &pattern)
    : m_text(pattern.text), m_caseSensitive(pattern.caseSensitive), m_wholeWord(pattern.wholeWord),
      m_expandsCaptures(pattern.regularExpression), m_ascii(isAscii(pattern.text))
{
    if (m_ascii)
        m_asciiText = pattern.text.toLatin1();
    // An empty pattern leaves m_byExpression false, and matches() and replaceAll() stop at their
    // error check.
    if (pattern.text.isEmpty()) {
        m_error = QStringLiteral("Type the text to find");
        return;
    }
    // Literal text is found as bytes, but bytes cannot fold the case of non-ASCII letters.
    m_byExpression = pattern.regularExpression || (!pattern.caseSensitive && !m_ascii);
    if (!m_byExpression)
        return;
    QString source = pattern.regularExpression ? pattern.text : QRegularExpression::escape(pattern.text);
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
    if (!pattern.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    // Checked as typed, so that the place of a fault is the place in what the user wrote.
    const QRegularExpression asTyped(source, options);
    if (!asTyped.isValid()) {
        m_error = QStringLiteral("Invalid regular expression: %1 (at character %2)")
                      .arg(asTyped.errorString())
                      .arg(asTyped.patternErrorOffset() + 1);
        return;
    }
    // Whole words become lookarounds around the pattern, which is grouped so that an alternation
    // stays inside them.
    if (pattern.wholeWord)
        source = QStringLiteral("(?<!%1)(?:%2)(?!%1)").arg(nameCharacter, source);
    // (*ANYCRLF) makes ^ and $ under MultilineOption match at CR, LF and CR LF, the same ends that
    // MatchLines counts.
    m_expression = QRegularExpression(QStringLiteral("(*ANYCRLF)") + source, options);
    if (!m_expression.isValid()) // a construct that takes the rest of the pattern, such as a (?x) comment
        m_error = QStringLiteral("Invalid regular expression as a whole word: %1").arg(m_expression.errorString());
    m_expression.optimize();
}

qsizetype PatternMatcher::findLiteral(QByteArrayView bytes, const QByteArray &literal, qsizetype from) const
{
    // Only ASCII text reaches here without case, because non-ASCII text whose case is ignored goes
    // by expression.
    if (!m_caseSensitive)
        return findBytes(bytes, literal, from, true, true);
    const void *found = ::memmem(bytes.data() + from, size_t(bytes.size() - from), literal.constData(), size_t(literal.size()));
    return found ? static_cast<const char *>(found) - bytes.data() : -1;
}

QList<ByteRange> PatternMatcher::matches(const SearchedText &text, qsizetype limit) const
{
    QList<ByteRange> found;
    if (!m_error.isEmpty())
        return found;
    if (m_byExpression) {
        const QString decoded = text.decoded();
        ByteOffsets offsets(text);
        // globalMatch gives ascending, non-overlapping matches, so asking for each start and then
        // its end keeps ByteOffsets moving forward.
        QRegularExpressionMatchIterator it = m_expression.globalMatch(decoded);
        while (found.size() < limit && it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const qsizetype start = offsets.of(match.capturedStart());
            found.append({start, offsets.of(match.capturedEnd()) - start});
        }
        return found;
    }
    // ASCII is the same bytes in either encoding; other text only where the document holds it.
    const std::optional<QByteArray> literal = m_ascii ? m_asciiText : text.encoded(m_text);
    if (!literal)
        return found;
    const QByteArrayView bytes = text.bytes();
    for (qsizetype from = 0; found.size() < limit;) {
        const qsizetype at = findLiteral(bytes, *literal, from);
        if (at < 0)
            break;
        // A candidate that is not a whole word is passed by one byte, so a match overlapping it
        // can still be found. A kept match is passed whole, so matches never overlap.
        if (m_wholeWord && !isWholeWord(bytes, at, literal->size())) {
            from = at + 1;
            continue;
        }
        found.append({at, literal->size()});
        from = at + literal->size();
    }
    return found;
}

namespace {
// The lines of matches met in order, counted from line ends (LF, CR LF, CR) as the walk goes.
template <typename Text>
class MatchLines
{
public:
    explicit MatchLines(Text text) : m_text(text) {}

    int lineAt(qsizetype at)
    {
        // Counts the line ends before `at`, from where the last call stopped: a LF, or a CR not
        // followed by a LF, so CR LF counts once. Lines start at 1, and calls must come in
        // increasing order.
        for (; m_counted < at; ++m_counted) {
            const auto c = m_text[m_counted];
            m_line += int(c == '\n' || (c == '\r' && (m_counted + 1 == m_text.size() || m_text[m_counted + 1] != '\n')));
        }
        return m_line;
    }

private:
    Text m_text;
    qsizetype m_counted = 0;
    int m_line = 1;
};
} // namespace

Replacement PatternMatcher::replaceAll(const SearchedText &text, const QString &replacement,
                                       const std::function<bool(int line)> &replacesLine) const
{
    Replacement result{text.bytes().toByteArray(), 0, false};
    if (!m_error.isEmpty())
        return result;
    if (m_byExpression) {
        const QString decoded = text.decoded();
        MatchLines<QStringView> lines(decoded);
        QString replaced;
        qsizetype copied = 0;
        qsizetype count = 0;
        QRegularExpressionMatchIterator it = m_expression.globalMatch(decoded);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // A match on a refused line is left in place and is copied later with the text around
            // it.
            if (replacesLine && !replacesLine(lines.lineAt(match.capturedStart())))
                continue;
            replaced += QStringView(decoded).sliced(copied, match.capturedStart() - copied);
            replaced += m_expandsCaptures ? withCaptures(replacement, match) : replacement;
            copied = match.capturedEnd();
            ++count;
        }
        if (count == 0)
            return result;
        replaced += QStringView(decoded).sliced(copied);
        // The whole new text is encoded at once. When the encoding cannot hold it, the original
        // bytes and a count of 0 stay, with unencodable set.
        const std::optional<QByteArray> bytes = text.encoded(replaced);
        result.unencodable = !bytes;
        if (bytes)
            result = {*bytes, count, false};
        return result;
    }
    const QByteArrayView bytes = text.bytes();
    QList<ByteRange> ranges;
    MatchLines<QByteArrayView> lines(bytes);
    for (const ByteRange &range : matches(text, std::numeric_limits<qsizetype>::max())) {
        if (!replacesLine || replacesLine(lines.lineAt(range.start)))
            ranges.append(range);
    }
    if (ranges.isEmpty())
        return result;
    // The replacement is encoded only once some match will be replaced, so an unencodable
    // replacement with no match is not reported.
    const std::optional<QByteArray> inserted = text.encoded(replacement);
    if (!inserted) {
        result.unencodable = true;
        return result;
    }
    QByteArray replaced;
    replaced.reserve(bytes.size() + ranges.size() * inserted->size());
    qsizetype copied = 0;
    for (const ByteRange &range : ranges) {
        replaced += bytes.sliced(copied, range.start - copied);
        replaced += *inserted;
        copied = range.start + range.length;
    }
    replaced += bytes.sliced(copied);
    return {replaced, ranges.size(), false};
}
