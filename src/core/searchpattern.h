#pragma once

#include "core/searchedtext.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <functional>

// What to look for: literal text or a regular expression (QRegularExpression's syntax), with or
// without case, anywhere or as a whole word.
struct SearchPattern
{
    QString text;
    bool regularExpression = false;
    bool caseSensitive = false;
    bool wholeWord = false;
};

// Where a match lies in a document's bytes.
struct ByteRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const ByteRange &other) const { return start == other.start && length == other.length; }
};

// The replacement of every match of a document's bytes.
struct Replacement
{
    QByteArray bytes;    // the document's new bytes; its old ones when nothing was replaced
    qsizetype count = 0; // matches replaced
    // The document is 8-bit text and the replacement holds a character that it cannot hold:
    // nothing was replaced, rather than a character lost.
    bool unencodable = false;
};

// A pattern made ready to search documents' bytes. Literal text is looked for as bytes in the
// document's own encoding, without decoding it; only a regular expression, or text whose case
// is ignored beyond ASCII, decodes the document. A whole word has no name character (namechars.h:
// ASCII letters, digits, '_' and every non-ASCII character) just before or just after it. Lines
// end at LF, CR LF or CR, as in the editor: a regular expression's ^ and $ match at each.
// Reentrant: one matcher may serve several threads.
class PatternMatcher
{
public:
    explicit PatternMatcher(const SearchPattern &pattern);

    // Why the pattern cannot search, to be shown beside it: it is empty, or a regular expression
    // with a fault, named with its place. Empty when it can.
    QString error() const { return m_error; }

    // The matches in the text, in order and not overlapping, at most `limit` of them. A regular
    // expression may match an empty range.
    QList<ByteRange> matches(const SearchedText &text, qsizetype limit) const;

    // Every match replaced: a regular expression's replacement may name its captures, \0 (the
    // whole match) to \9, and \\ stands for one backslash; any other backslash stays as it is.
    // Literal text is replaced by the replacement as it stands. The same matches as matches().
    // With `replacesLine`, only the matches that start on a line (1-based) it accepts.
    Replacement replaceAll(const SearchedText &text, const QString &replacement,
                           const std::function<bool(int line)> &replacesLine = {}) const;

private:
    qsizetype findLiteral(QByteArrayView bytes, const QByteArray &literal, qsizetype from) const;

    QString m_text;
    QString m_error;
    bool m_caseSensitive;
    bool m_wholeWord;
    bool m_expandsCaptures; // a regular expression's replacement names its captures
    bool m_ascii;
    QByteArray m_asciiText; // literal ASCII text: the same bytes in either encoding
    bool m_byExpression = false;     // a regular expression, or literal text whose case folds beyond ASCII
    QRegularExpression m_expression; // then, as it searches
};
