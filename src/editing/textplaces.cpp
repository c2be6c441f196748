/*
 * Helpers that read and move through a Scintilla text control by byte position, by sending it
 * messages directly. Text is read in bounded slices: wordAtPosition copies at most longestName
 * bytes on each side of a position within its line, then maps the span wordAt finds back to
 * document positions. showPosition moves the caret and scrolls only when the line is off screen.
 * showLine first turns a line and a character column into such a position. screenPointBelow and
 * showNoteAtCaret place notes in screen coordinates.
 */
#include "editing/textplaces.h"

#include "core/wordat.h"

#include <QToolTip>
#include <algorithm>
#include <Qsci/qsciscintilla.h>

namespace {
// How far a name may reach on either side of a position: a line of megabytes is not copied.
constexpr long longestName = 256;
} // namespace

QByteArray textRange(const QsciScintilla *text, long start, long end)
{
    // An empty or reversed range returns an empty array without asking the control.
    if (end <= start)
        return {};
    // The buffer is one byte longer than the range so the terminator fits, and chop drops it
    // again: a 5-byte range gets 6 bytes and returns 5.
    QByteArray bytes(end - start + 1, '\0'); // Scintilla ends the text with a NUL
    text->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    return bytes;
}

TextWord wordAtPosition(const QsciScintilla *text, long position, SourceLanguage language)
{
    const long line = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    const long lineStart = text->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long lineEnd = text->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    // The slice is clipped to the line, so a word never crosses a line break. At position 1000 on
    // a line from 0 to 5000, only bytes 744 to 1256 are read.
    const long start = std::max(lineStart, position - longestName);
    const long end = std::min(lineEnd, position + longestName);
    const QByteArray bytes = textRange(text, start, end);
    // wordAt gets the position as an offset into the slice and returns its span in slice offsets,
    // which are shifted back by start.
    const WordSpan span = wordAt(bytes, int(position - start), language);
    if (span.isEmpty())
        return {};
    return {start + span.start, start + span.end, bytes.mid(span.start, span.end - span.start)};
}

long caretPosition(const QsciScintilla *text)
{
    return text->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
}

void showPosition(QsciScintilla *text, long position)
{
    text->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(position));
    const long line = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    const long first = text->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = text->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    if (line < first || line >= first + onScreen)
        text->setFirstVisibleLine(int(std::max(0L, line - onScreen / 2)));
}

void showLine(QsciScintilla *text, int line, int index)
{
    // The line is clamped into the text, from 0 to the last line.
    const int lineIndex = std::clamp(line, 0, std::max(text->lines() - 1, 0));
    const long lineStart = text->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, lineIndex);
    const long lineEnd = text->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lineIndex);
    // Counted in characters, as a compiler counts columns, not in bytes.
    const long characters = text->SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, lineStart, lineEnd);
    // SCI_POSITIONRELATIVE walks index characters from the line start, so a multi-byte character
    // counts once. The clamp stops an index past the line's characters at the line end.
    showPosition(text, text->SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, lineStart,
                                           std::clamp(long(index), 0L, characters)));
}

QPoint screenPointBelow(const QsciScintilla *text, long position)
{
    const auto x = int(text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
    const auto y = int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
    const long line = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    // The line's height is added to the top of the line, so the point falls just under that line's
    // text.
    const auto height = int(text->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line));
    return text->viewport()->mapToGlobal(QPoint(x, y + height));
}

void showNoteAtCaret(QsciScintilla *text, const QString &note)
{
    QToolTip::showText(screenPointBelow(text, caretPosition(text)), note, text->viewport());
}
