#include "debug/breakpointmarks.h"

#include "platform/highlightcolours.h"

#include <QObject>
#include <Qsci/qsciscintilla.h>

namespace {
// Far from the diagnostics' markers (20, 21) and Scintilla's folding markers (25-31).
constexpr int breakpointMarker = 22;
constexpr int pcMarker = 23;
constexpr int pcLineMarker = 24; // the background of the PC's line
// The line numbers take margin 0, the diagnostics margin 1.
constexpr int breakpointMargin = 2;
constexpr int breakpointMarginWidth = 14;

void defineMarkers(QsciScintilla *text)
{
    const bool dark = isDarkPalette(text->palette());
    text->markerDefine(QsciScintilla::Circle, breakpointMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0xff, 0x55, 0x55) : QColor(0xc0, 0x10, 0x20), breakpointMarker);
    text->setMarkerForegroundColor(dark ? QColor(0xff, 0x55, 0x55) : QColor(0xc0, 0x10, 0x20), breakpointMarker);
    text->markerDefine(QsciScintilla::RightArrow, pcMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0xf0, 0xd0, 0x40) : QColor(0xd0, 0xa0, 0x00), pcMarker);
    text->setMarkerForegroundColor(dark ? QColor(0x40, 0x30, 0x00) : QColor(0x60, 0x40, 0x00), pcMarker);
    text->markerDefine(QsciScintilla::Background, pcLineMarker);
    text->setMarkerBackgroundColor(dark ? QColor(0x4a, 0x40, 0x10) : QColor(0xff, 0xf3, 0xb0), pcLineMarker);
}
} // namespace

void showBreakpointMargin(QsciScintilla *text)
{
    defineMarkers(text);
    text->setMarginType(breakpointMargin, QsciScintilla::SymbolMargin);
    text->setMarginMarkerMask(breakpointMargin, (1 << breakpointMarker) | (1 << pcMarker));
    text->setMarginWidth(breakpointMargin, breakpointMarginWidth);
    text->setMarginSensitivity(breakpointMargin, true);
    QObject::connect(text, &QsciScintilla::marginClicked, text,
                     [text](int margin, int line, Qt::KeyboardModifiers) {
                         if (margin == breakpointMargin)
                             toggleBreakpoint(text, line);
                     });
}

bool toggleBreakpoint(QsciScintilla *text, int line)
{
    if (line < 0 || line >= text->lines())
        return false;
    if (text->markersAtLine(line) & (1 << breakpointMarker)) {
        text->markerDelete(line, breakpointMarker);
        return false;
    }
    text->markerAdd(line, breakpointMarker);
    return true;
}

QList<int> breakpointLines(QsciScintilla *text)
{
    QList<int> lines;
    for (int line = text->markerFindNext(0, 1 << breakpointMarker); line >= 0;
         line = text->markerFindNext(line + 1, 1 << breakpointMarker))
        lines << line + 1;
    return lines;
}

void setBreakpointLines(QsciScintilla *text, const QList<int> &lines)
{
    text->markerDeleteAll(breakpointMarker);
    for (int line : lines)
        if (line >= 1 && line <= text->lines())
            text->markerAdd(line - 1, breakpointMarker);
}

void markPcLine(QsciScintilla *text, int line)
{
    clearPcLine(text);
    if (line < 0 || line >= text->lines())
        return;
    text->markerAdd(line, pcMarker);
    text->markerAdd(line, pcLineMarker);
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
    return text->markerFindNext(0, 1 << pcMarker);
}
