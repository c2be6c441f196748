#include "editing/textsearch.h"

#include "core/bytesearch.h"

#include <Qsci/qsciscintilla.h>

namespace {
long send(QsciScintilla *text, unsigned int message)
{
    return text->SendScintilla(message);
}

// Starts the control's search at a position, forward, without going round the end, and
// sets its target (not the selection) to the match; Replace works from there.
bool findFrom(QsciScintilla *text, long position, const QString &pattern, SearchOptions options)
{
    int line = 0;
    int index = 0;
    text->lineIndexFromPosition(int(position), &line, &index);
    return text->findFirst(pattern, false, options.caseSensitive, options.wholeWords, false, true, line, index,
                           false);
}

// Whether the pattern's bytes at a position are a match by the control's own rules for case
// and for word boundaries.
bool isMatchAt(QsciScintilla *text, long position, const QByteArray &pattern, SearchOptions options)
{
    const unsigned long flags = (options.caseSensitive ? QsciScintilla::SCFIND_MATCHCASE : 0)
                              | (options.wholeWords ? QsciScintilla::SCFIND_WHOLEWORD : 0);
    text->SendScintilla(QsciScintilla::SCI_SETSEARCHFLAGS, flags);
    text->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(position),
                        position + pattern.size());
    return text->SendScintilla(QsciScintilla::SCI_SEARCHINTARGET, static_cast<unsigned long>(pattern.size()),
                               pattern.constData())
        == position;
}

// The nearest match in one direction from a first possible start, or -1.
long nearestMatch(QsciScintilla *text, QByteArrayView bytes, const QByteArray &pattern, SearchOptions options,
                  long firstStart, bool forward)
{
    for (qsizetype start = firstStart;; start += forward ? 1 : -1) {
        start = findBytes(bytes, pattern, start, forward, !options.caseSensitive);
        if (start < 0 || isMatchAt(text, start, pattern, options))
            return start;
    }
}

// The control compares the pattern at every position, too slow over megabytes for search as
// you type. Here the positions whose bytes match are found first, and the control judges
// only those by its own rules for case and words. Selects the match and returns its start, or -1.
long quickFind(QsciScintilla *text, const QString &pattern, SearchOptions options, long origin, bool forward)
{
    const QByteArray bytes = text->isUtf8() ? pattern.toUtf8() : pattern.toLatin1();
    const long length = send(text, QsciScintilla::SCI_GETLENGTH);
    const QByteArrayView whole(
        static_cast<const char *>(text->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER)), length);
    // Forward, a match starts at the origin or after it; backward, it ends there or before.
    long found = nearestMatch(text, whole, bytes, options, forward ? origin : origin - bytes.size(), forward);
    if (found < 0)
        found = nearestMatch(text, whole, bytes, options, forward ? 0 : length - bytes.size(), forward);
    if (found >= 0) {
        const long end = found + bytes.size();
        const long firstLine = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(found));
        const long lastLine = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
        for (long line = firstLine; line <= lastLine; ++line)
            text->SendScintilla(QsciScintilla::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
        text->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(found), end);
    }
    return found;
}
} // namespace

SearchOutcome findText(QsciScintilla *text, const QString &pattern, SearchOptions options, SearchFrom from)
{
    if (pattern.isEmpty())
        return SearchOutcome::NotFound;
    const bool forward = from != SearchFrom::BeforeSelection;
    const long origin = send(text, from == SearchFrom::AfterSelection ? QsciScintilla::SCI_GETSELECTIONEND
                                                                      : QsciScintilla::SCI_GETSELECTIONSTART);
    if (quickFind(text, pattern, options, origin, forward) < 0)
        return SearchOutcome::NotFound;
    const long found = send(text, QsciScintilla::SCI_GETSELECTIONSTART);
    // Without wrapping, a forward match starts at the origin or after it; a backward one ends
    // at the origin or before it, so it starts before it.
    const bool wrapped = forward ? found < origin : found >= origin;
    return wrapped ? SearchOutcome::FoundAfterWrapping : SearchOutcome::Found;
}

bool replaceSelectedMatch(QsciScintilla *text, const QString &pattern, const QString &replacement,
                          SearchOptions options)
{
    const long start = send(text, QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = send(text, QsciScintilla::SCI_GETSELECTIONEND);
    if (pattern.isEmpty() || start == end)
        return false;
    const bool isMatch = findFrom(text, start, pattern, options)
                         && send(text, QsciScintilla::SCI_GETSELECTIONSTART) == start
                         && send(text, QsciScintilla::SCI_GETSELECTIONEND) == end;
    if (!isMatch) {
        text->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(start), end);
        return false;
    }
    text->replace(replacement);
    text->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(start),
                        send(text, QsciScintilla::SCI_GETTARGETEND));
    return true;
}

int replaceAll(QsciScintilla *text, const QString &pattern, const QString &replacement, SearchOptions options)
{
    if (pattern.isEmpty())
        return 0;
    long caret = send(text, QsciScintilla::SCI_GETCURRENTPOS);
    const int firstVisibleLine = text->firstVisibleLine();
    int count = 0;
    long position = 0;
    text->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    while (findFrom(text, position, pattern, options)) {
        const long matchStart = send(text, QsciScintilla::SCI_GETTARGETSTART);
        const long matchEnd = send(text, QsciScintilla::SCI_GETTARGETEND);
        text->replace(replacement);
        position = send(text, QsciScintilla::SCI_GETTARGETEND);
        if (matchEnd <= caret)
            caret += position - matchEnd;
        else if (matchStart < caret)
            caret = matchStart;
        ++count;
    }
    text->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    text->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    text->setFirstVisibleLine(firstVisibleLine);
    return count;
}
