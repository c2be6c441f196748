#pragma once

#include <QList>

class QsciScintilla;

// Breakpoints and the PC's line in a text control: Scintilla markers, so that they move with
// the text while the user edits, in a margin of their own beside the line numbers that a click
// toggles.

// Shows the breakpoint margin and connects its clicks to toggling; once per text control, before
// the other functions here are used on it.
void showBreakpointMargin(QsciScintilla *text);
// Sets the breakpoint of a 0-based line, or clears the one there is, enabled or not; true when
// it is now set.
bool toggleBreakpoint(QsciScintilla *text, int line);
// The 1-based lines that hold an enabled breakpoint, in order.
QList<int> breakpointLines(QsciScintilla *text);
void setBreakpointLines(QsciScintilla *text, const QList<int> &lines);
// Breakpoints kept but disabled: drawn as rings, never sent.
QList<int> disabledBreakpointLines(QsciScintilla *text);
void setDisabledBreakpointLines(QsciScintilla *text, const QList<int> &lines);
// Enables or disables the breakpoint of a 0-based line, if it has one.
void setBreakpointEnabled(QsciScintilla *text, int line, bool enabled);

// Marks the 0-based line where the program is stopped, the only one, and brings it into view.
void markPcLine(QsciScintilla *text, int line);
void clearPcLine(QsciScintilla *text);
// The 0-based line marked as the PC's, or -1.
int pcLine(QsciScintilla *text);
