/*
 * Draws breakpoints and the line where the program is stopped as Scintilla markers in a symbol
 * margin of a QsciScintilla control, so they shift with the text as lines are inserted or removed.
 * showBreakpointMargin defines the markers and wires margin clicks to toggleBreakpoint. The other
 * functions read, replace or swap sets of markers, converting between Scintilla's 0-based lines
 * and the 1-based lists that breakpointLines returns and setBreakpointLines takes. Enabled and
 * disabled breakpoints are separate markers; toggleBreakpoint clears both kinds together, and
 * setBreakpointEnabled swaps one kind for the other.
 */
#include "debug/breakpointmarks.h"

#include "platform/highlightcolours.h"

#include <QObject>
#include <Qsci/qsciscintilla.h>

namespace {
// Far from the diagnostics' markers (20, 21) and Scintilla's folding markers (25-31).
constexpr int breakpointMarker = 22;
constexpr int pcMarker = 23;
constexpr int pcLineMarker = 24; // the background of the PC's line
constexpr int disabledBreakpointMarker = 19; // below the diagnostics' markers
// The line numbers take margin 0, the diagnostics margin 1.
constexpr int breakpointMargin = 2;
// In pixels, which is the unit of the int form of setMarginWidth.
constexpr int breakpointMarginWidth = 14;

void defineMarkers(QsciScintilla *text)
{
    // The colours are chosen from the palette once, when the markers are defined.
    const bool dark = isDarkPalette(text->palette());
    text->markerDefine(QsciScintilla::Circle, breakpointMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0xff, 0x55, 0x55) : QColor(0xc0, 0x10, 0x20), breakpointMarker);
    text->setMarkerForegroundColor(dark ? QColor(0xff, 0x55, 0x55) : QColor(0xc0, 0x10, 0x20), breakpointMarker);
    // A disabled one keeps its place, as a ring.
    text->markerDefine(QsciScintilla::Circle, disabledBreakpointMarker);
    // Filled with the text's paper colour, so only the outline of the circle shows against the
    // margin.
    text->setMarkerBackgroundColor(text->paper(), disabledBreakpointMarker);
    text->setMarkerForegroundColor(dark ? QColor(0xff, 0x55, 0x55) : QColor(0xc0, 0x10, 0x20), disabledBreakpointMarker);
    text->markerDefine(QsciScintilla::RightArrow, pcMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0xf0, 0xd0, 0x40) : QColor(0xd0, 0xa0, 0x00), pcMarker);
    text->setMarkerForegroundColor(dark ? QColor(0x40, 0x30, 0x00) : QColor(0x60, 0x40, 0x00), pcMarker);
    // A Background marker tints the whole line rather than drawing in a margin.
    text->markerDefine(QsciScintilla::Background, pcLineMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0x4a, 0x40, 0x10) : QColor(0xff, 0xf3, 0xb0), pcLineMarker);
}
} // namespace

void showBreakpointMargin(QsciScintilla *text)
{
    defineMarkers(text);
    text->setMarginType(breakpointMargin, QsciScintilla::SymbolMargin);
    // Each bit of the mask is a marker number. pcLineMarker is left out because it colours the
    // line itself, so the margin shows only the circles and the arrow.
    text->setMarginMarkerMask(breakpointMargin,
                              (1 << breakpointMarker) | (1 << disabledBreakpointMarker) | (1 << pcMarker));
    text->setMarginWidth(breakpointMargin, breakpointMarginWidth);
    // Without sensitivity, a click in the margin selects text instead of emitting marginClicked.
    text->setMarginSensitivity(breakpointMargin, true);
    // The control is the context, so the connection ends with it. Clicks in every margin arrive
    // here, and only those in the breakpoint margin toggle.
    QObject::connect(text, &QsciScintilla::marginClicked, text,
                     [text](int margin, int line, Qt::KeyboardModifiers) {
                         if (margin == breakpointMargin)
                             toggleBreakpoint(text, line);
                     });
}

bool toggleBreakpoint(QsciScintilla *text, int line)
{
    // A line outside 0..lines()-1 changes nothing and reports false.
    if (line < 0 || line >= text->lines())
        return false;
    // Either kind counts as a breakpoint. Both kinds are deleted, so a click on a ring clears it
    // rather than enabling it.
    if (text->markersAtLine(line) & ((1 << breakpointMarker) | (1 << disabledBreakpointMarker))) {
        text->markerDelete(line, breakpointMarker);
        text->markerDelete(line, disabledBreakpointMarker);
        return false;
    }
    // A new breakpoint always starts enabled.
    text->markerAdd(line, breakpointMarker);
    return true;
}

namespace {
QList<int> linesWith(QsciScintilla *text, int marker)
{
    QList<int> lines;
    for (int line = text->markerFindNext(0, 1 << marker); line >= 0; line = text->markerFindNext(line + 1, 1 << marker))
        lines << line + 1;
    return lines;
}

void setLinesWith(QsciScintilla *text, int marker, const QList<int> &lines)
{
    text->markerDeleteAll(marker);
    for (int line : lines)
        if (line >= 1 && line <= text->lines())
            text->markerAdd(line - 1, marker);
}
} // namespace

QList<int> breakpointLines(QsciScintilla *text)
{
    return linesWith(text, breakpointMarker);
}

void setBreakpointLines(QsciScintilla *text, const QList<int> &lines)
{
    setLinesWith(text, breakpointMarker, lines);
}

QList<int> disabledBreakpointLines(QsciScintilla *text)
{
    return linesWith(text, disabledBreakpointMarker);
}

void setDisabledBreakpointLines(QsciScintilla *text, const QList<int> &lines)
{
    setLinesWith(text, disabledBreakpointMarker, lines);
}

void setBreakpointEnabled(QsciScintilla *text, int line, bool enabled)
{
    // A line with neither kind of breakpoint is left as it is, so enabling never creates a
    // breakpoint.
    const int mask = text->markersAtLine(line);
    if (!(mask & ((1 << breakpointMarker) | (1 << disabledBreakpointMarker))))
        return;
    // The marker of the other kind is removed and the marker of the wanted kind is added.
    text->markerDelete(line, enabled ? disabledBreakpointMarker : breakpointMarker);
    text->markerAdd(line, enabled ? breakpointMarker : disabledBreakpointMarker);
}

void markPcLine(QsciScintilla *text, int line)
{
    // Cleared first, so at most one line carries the PC marks; an out-of-range line leaves none.
    clearPcLine(text);
    if (line < 0 || line >= text->lines())
        return;
    text->markerAdd(line, pcMarker);
    text->markerAdd(line, pcLineMarker);
    // The caret goes to the start of the stopped line, so a toggle at the caret or Run to cursor
    // acts there next.
    text->setCursorPosition(line, 0);
    text->ensureLineVisible(line);
}

void clearPcLine(QsciScintilla *text)
{
    text->markerDeleteAll(pcMarker);
    text->markerDeleteAll(pcLineMarker);
}

int pcLine(QsciScintilla *text)
{
    // The first line that has the arrow, which markPcLine keeps to at most one line.
    return text->markerFindNext(0, 1 << pcMarker);
}
