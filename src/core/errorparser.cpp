#include "core/errorparser.h"

#include <QRegularExpression>
#include <cstring>

namespace {
// Line and column numbers beyond this are not positions in any source file.
constexpr qsizetype MaxPositionDigits = 9;
// No source line is this wide; a larger column is a misreading and counts as none.
constexpr int MaxColumn = 1 << 16;

// The number written in digits, or -1 when it is too long to be a position.
int position(QStringView digits)
{
    return digits.size() <= MaxPositionDigits ? digits.toInt() : -1;
}

// The cheap tests below read decoded lines and, for ASCII lines, their bytes alike: a flood of
// output is mostly lines that need no decoding to be passed over.
QChar charAt(QStringView line, qsizetype at)
{
    return line[at];
}
QChar charAt(QByteArrayView line, qsizetype at)
{
    return QLatin1Char(line[at]);
}
bool startsWithText(QStringView line, QLatin1StringView prefix)
{
    return line.startsWith(prefix);
}
bool startsWithText(QByteArrayView line, QLatin1StringView prefix)
{
    return line.startsWith(QByteArrayView(prefix.data(), prefix.size()));
}
qsizetype nextSeparator(QStringView line, qsizetype from)
{
    return line.indexOf(u": ", from);
}
qsizetype nextSeparator(QByteArrayView line, qsizetype from)
{
    // Colons are few: looking for them alone is faster than for the pair.
    const char *data = line.data();
    while (from + 1 < line.size()) {
        const auto *colon = static_cast<const char *>(std::memchr(data + from, ':', size_t(line.size() - 1 - from)));
        if (!colon)
            return -1;
        if (colon[1] == ' ')
            return colon - data;
        from = colon - data + 1;
    }
    return -1;
}

// The line without the blanks it starts with.
template <typename View>
View withoutIndent(View line)
{
    qsizetype start = 0;
    while (start < line.size() && charAt(line, start).isSpace())
        ++start;
    return line.sliced(start);
}

Severity severityOf(QStringView word)
{
    return word.startsWith(u'w', Qt::CaseInsensitive) ? Severity::Warning : Severity::Error;
}

// A diagnostic, or nothing without a file or with an absurd line number. Some tools report
// line 0 for a problem of the whole file; it becomes line 1. An absurd column becomes 0, unknown.
std::optional<Diagnostic> makeDiagnostic(const QString &file, int line, int column,
                                         Severity severity, const QString &message)
{
    if (file.isEmpty() || line < 0)
        return std::nullopt;
    const int knownColumn = column > MaxColumn ? 0 : qMax(column, 0);
    return Diagnostic{file, qMax(line, 1), knownColumn, severity, message.trimmed()};
}

std::optional<Diagnostic> makeDiagnostic(const QRegularExpressionMatch &match)
{
    return makeDiagnostic(match.captured(u"file"), position(match.capturedView(u"line")),
                          position(match.capturedView(u"column")),
                          severityOf(match.capturedView(u"severity")), match.captured(u"message"));
}

// Most output lines are no diagnostic. Each expression below therefore comes with a cheap test that
// every line it matches passes, so that ordinary lines skip the regular expressions, which would
// cost more than showing the line. The tests may let through more than their expression matches
// (Unicode blanks and digits too), never less.

const QString severity = QStringLiteral(R"((?<severity>(?i:fatal error|fatal|error|warning)))");

// cc65, ca65: "game.c(12): Error: ...", also with a Windows path that holds blanks.
const QRegularExpression parenthesisFormat(QStringLiteral(R"(^(?<file>.+?)\((?<line>\d+)\): )")
                                           + severity + QStringLiteral(R"(: (?<message>.*)$)"));

// gcc, clang and newer cc65: "game.c:12:5: error: ..." or "game.c:12: Error: ...".
const QRegularExpression colonFormat(QStringLiteral(R"(^(?<file>.+?):(?<line>\d+)(?::(?<column>\d+))?: )")
                                     + severity + QStringLiteral(R"(: (?<message>.*)$)"));

// Both formats above need "(12): " or ":12: " (":5: " after a column) somewhere in the line.
template <typename View>
bool mayHoldPosition(View line)
{
    for (qsizetype colon = nextSeparator(line, 0); colon >= 0; colon = nextSeparator(line, colon + 1)) {
        const bool parenthesis = colon > 0 && charAt(line, colon - 1) == u')';
        const qsizetype digitsEnd = parenthesis ? colon - 1 : colon;
        qsizetype digitsStart = digitsEnd;
        while (digitsStart > 0 && charAt(line, digitsStart - 1).isDigit())
            --digitsStart;
        if (digitsStart < digitsEnd && digitsStart > 0 && charAt(line, digitsStart - 1) == (parenthesis ? u'(' : u':'))
            return true;
    }
    return false;
}

// make, a recipe that failed: "make[2]: *** [Makefile:10: game.pce] Error 1", the Makefile's
// line of the recipe; a failure that the recipe's "-" ignores has no stars: a warning.
const QRegularExpression makeRecipeFailure(QStringLiteral(
    R"(^\S*make(?:\[\d+\])?: (?<stars>\*\*\* )?\[(?<file>.+?):(?<line>\d+): (?<target>.*)\] (?<message>.+)$)"));
// make, a fault of the Makefile itself: "Makefile:3: *** missing separator.  Stop."
const QRegularExpression makefileFault(QStringLiteral(R"(^(?<file>.+?):(?<line>\d+): \*\*\* (?<message>.+)$)"));
// Both hold a position, and one of these.
bool mayBeMakeLine(QStringView line)
{
    return line.contains(u"*** ") || line.contains(u": [");
}

// ld65: "Unresolved external 'foo' referenced in:", then one indented "  game.c(12)" per use.
const QRegularExpression unresolvedExternal(
    QStringLiteral(R"(^\s*(?<message>Unresolved external '.*') referenced in:\s*$)"));
template <typename View>
bool mayBeUnresolvedExternal(View line)
{
    return startsWithText(withoutIndent(line), QLatin1StringView("Unresolved external '"));
}
const QRegularExpression referenceLocation(QStringLiteral(R"(^\s+(?<file>.+)\((?<line>\d+)\)\s*$)"));

// The PC Engine C compiler: ";error: game.c(12)", the source line and a caret, each after ';',
// then ";****** undefined symbol ******". Older versions write "; ERROR: game.c(12)".
const QRegularExpression compilerBlockStart(QStringLiteral(
    R"(^;\s*(?<severity>(?i:error|warning))\s*:\s*(?<file>.+)\((?<line>\d+)\)\s*$)"));

// The PC Engine assembler: a header names the file that the listing lines below come from.
const QRegularExpression assemblerFileHeader(
    QStringLiteral(R"re(^#\[\d+\]\s+"(?<file>.*)"\s*$)re"));
// A listing line: the source line number right-aligned in the first five columns.
const QRegularExpression assemblerListingLine(
    QStringLiteral(R"(^(?<line> {4}\d| {3}\d{2}| {2}\d{3}| \d{4}|\d{5})(?: |$))"));
template <typename View>
bool mayBeListingLine(View line)
{
    return line.size() >= 5 && charAt(line, 4).isDigit();
}
// Below a listing line, indented: "       Error: Unknown instruction!".
const QRegularExpression assemblerError(
    QStringLiteral(R"(^\s+(?<severity>Error|Warning): (?<message>.*)$)"));
bool mayBeAssemblerError(QStringView line)
{
    const QStringView text = withoutIndent(line);
    return text.size() < line.size() && (text.startsWith(u"Error: ") || text.startsWith(u"Warning: "));
}

// Whether a line that continues no message may start one or be a diagnostic of its own: the union
// of the cheap tests that startOrParseSingle makes.
template <typename View>
bool mayStartOrBeDiagnostic(View line)
{
    return startsWithText(line, QLatin1StringView(";")) || startsWithText(line, QLatin1StringView("#["))
        || mayBeListingLine(line) || mayBeUnresolvedExternal(line) || mayHoldPosition(line);
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a flood of output holds megabytes of lines to look at.
    quint64 all = 0;
    qsizetype at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        all |= word;
    }
    for (; at < bytes.size(); ++at)
        all |= uchar(bytes[at]);
    return (all & 0x8080808080808080ULL) == 0;
}

// The message of ";****** undefined symbol ******", or empty when the line is no such message.
QString starredMessage(QStringView line)
{
    const QStringView body = line.sliced(1).trimmed();
    if (!body.startsWith(u'*') || !body.endsWith(u'*'))
        return QString();
    qsizetype begin = 0;
    qsizetype end = body.size();
    while (begin < end && body[begin] == u'*')
        ++begin;
    while (end > begin && body[end - 1] == u'*')
        --end;
    return body.sliced(begin, end - begin).trimmed().toString();
}
} // namespace

bool ErrorLineParser::isInsideMessage() const
{
    return !m_unresolvedExternal.isEmpty() || m_compilerBlock || m_assemblerLine > 0;
}

std::optional<Diagnostic> ErrorLineParser::parseLine(QByteArrayView utf8Line)
{
    QByteArrayView bytes = utf8Line;
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    // Such a line ends any message spread over several lines, and is no diagnostic itself.
    if (!isInsideMessage() && isAscii(bytes) && !mayStartOrBeDiagnostic(bytes))
        return std::nullopt;
    return parseLine(QString::fromUtf8(bytes));
}

std::optional<Diagnostic> ErrorLineParser::parseLine(QStringView line)
{
    QStringView text = line;
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);

    bool consumed = false;
    std::optional<Diagnostic> diagnostic = continueMultiLine(text, consumed);
    if (consumed)
        return diagnostic;

    m_unresolvedExternal.clear();
    m_compilerBlock.reset();
    m_assemblerLine = 0;
    return startOrParseSingle(text);
}

// Reads a line that may continue an error begun on earlier lines; sets consumed when it does.
std::optional<Diagnostic> ErrorLineParser::continueMultiLine(QStringView line, bool &consumed)
{
    if (!m_unresolvedExternal.isEmpty()) {
        const QRegularExpressionMatch match = referenceLocation.match(line);
        if (match.hasMatch()) {
            consumed = true;
            return makeDiagnostic(match.captured(u"file"), position(match.capturedView(u"line")),
                                  0, Severity::Error, m_unresolvedExternal);
        }
    }
    if (m_compilerBlock && line.startsWith(u';') && !compilerBlockStart.match(line).hasMatch()) {
        consumed = true;
        ++m_compilerBlock->outputLines;
        const QString message = starredMessage(line);
        if (message.isEmpty())
            return std::nullopt;
        Diagnostic diagnostic = *m_compilerBlock;
        diagnostic.message = message;
        m_compilerBlock.reset();
        return diagnostic;
    }
    if (m_assemblerLine > 0 && mayBeAssemblerError(line)) {
        const QRegularExpressionMatch match = assemblerError.match(line);
        if (match.hasMatch()) {
            consumed = true; // several errors may follow one listing line
            std::optional<Diagnostic> diagnostic = makeDiagnostic(
                m_assemblerFile, m_assemblerLine, 0, severityOf(match.capturedView(u"severity")),
                match.captured(u"message"));
            // The first of them takes the listing line along; each output line reports one.
            if (diagnostic && !m_listingLineReported)
                diagnostic->outputLines = 2;
            m_listingLineReported = true;
            return diagnostic;
        }
    }
    return std::nullopt;
}

std::optional<Diagnostic> ErrorLineParser::startOrParseSingle(QStringView line)
{
    QRegularExpressionMatch match;
    // Tries the expression only when the line passed its cheap test.
    const auto matches = [&](bool possible, const QRegularExpression &expression) {
        if (!possible)
            return false;
        match = expression.match(line);
        return match.hasMatch();
    };
    if (matches(mayBeUnresolvedExternal(line), unresolvedExternal)) {
        m_unresolvedExternal = match.captured(u"message");
        return std::nullopt;
    }
    if (matches(startsWithText(line, QLatin1StringView(";")), compilerBlockStart)) {
        m_compilerBlock = makeDiagnostic(match.captured(u"file"),
                                         position(match.capturedView(u"line")), 0,
                                         severityOf(match.capturedView(u"severity")), QString());
        return std::nullopt;
    }
    if (matches(startsWithText(line, QLatin1StringView("#[")), assemblerFileHeader)) {
        m_assemblerFile = match.captured(u"file");
        return std::nullopt;
    }
    if (matches(mayBeListingLine(line), assemblerListingLine)) {
        m_assemblerLine = qMax(position(match.capturedView(u"line").trimmed()), 1);
        m_listingLineReported = false;
        return std::nullopt;
    }
    const bool holdsPosition = mayHoldPosition(line);
    if (matches(holdsPosition && mayBeMakeLine(line), makeRecipeFailure)) {
        const Severity severity = match.capturedView(u"stars").isEmpty() ? Severity::Warning : Severity::Error;
        return makeDiagnostic(match.captured(u"file"), position(match.capturedView(u"line")), 0, severity,
                              match.captured(u"target") + QStringLiteral(": ") + match.captured(u"message"));
    }
    if (matches(holdsPosition && mayBeMakeLine(line), makefileFault))
        return makeDiagnostic(match.captured(u"file"), position(match.capturedView(u"line")), 0, Severity::Error,
                              match.captured(u"message"));
    if (matches(holdsPosition, parenthesisFormat) || matches(holdsPosition, colonFormat))
        return makeDiagnostic(match);
    return std::nullopt;
}
