#include "editing/textsearch.h"

#include <Qsci/qsciscintilla.h>

namespace {
long send(QsciScintilla *text, unsigned int message)
{
    return text->SendScintilla(message);
}

// Starts the control's search at a position; with wrap it goes round the end of the text.
bool findFrom(QsciScintilla *text, long position, const QString &pattern, SearchOptions options, bool forward,
              bool wrap, bool show = true)
{
    int line = 0;
    int index = 0;
    text->lineIndexFromPosition(int(position), &line, &index);
    return text->findFirst(pattern, false, options.caseSensitive, options.wholeWords, wrap, forward, line, index,
                           show);
}
} // namespace

SearchOutcome findText(QsciScintilla *text, const QString &pattern, SearchOptions options, SearchFrom from)
{
    if (pattern.isEmpty())
        return SearchOutcome::NotFound;
    const bool forward = from != SearchFrom::BeforeSelection;
    const long origin = send(text, from == SearchFrom::AfterSelection ? QsciScintilla::SCI_GETSELECTIONEND
                                                                      : QsciScintilla::SCI_GETSELECTIONSTART);
    if (!findFrom(text, origin, pattern, options, forward, true))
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
    const bool isMatch = findFrom(text, start, pattern, options, true, false, false)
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
    while (findFrom(text, position, pattern, options, true, false, false)) {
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
