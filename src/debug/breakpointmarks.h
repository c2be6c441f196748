#pragma once

#include <QList>

class QsciScintilla;

// Breakpoints and the PC's line in a text control: Scintilla markers, so that they move with
// the text while the user edits, in a margin of their own beside the line numbers that a click
// toggles.

// Shows the breakpoint margin and connects its clicks to toggling; once per text control, before
// the other functions here are used on it.
void showBreakpointMargin(QsciScintilla *text);
// Sets or clears the breakpoint of a 0-based line; true when it is now set.
bool toggleBreakpoint(QsciScintilla *text, int line);
// The 1-based lines that hold a breakpoint, in order.
QList<int> breakpointLines(QsciScintilla *text);
void setBreakpointLines(QsciScintilla *text, const QList<int> &lines);

// Marks the 0-based line where the program is stopped, the only one, and brings it into view.
void markPcLine(QsciScintilla *text, int line);
void clearPcLine(QsciScintilla *text);
// The 0-based line marked as the PC's, or -1.
int pcLine(QsciScintilla *text);
