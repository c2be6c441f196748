#pragma once

#include <QString>
#include <optional>

class QsciScintilla;

// The line to go to for a typed line number (1 is the first line), as a 0-based line kept
// within the text: 0 and below give the first line, a number past the end the last one.
// Nothing when the text is not a whole number.
std::optional<int> lineToGoTo(const QString &typed, int lineCount);

// Puts the caret at the start of a line and scrolls the line into the middle of the view.
void goToLine(QsciScintilla *text, int line);
