#pragma once

#include "core/sourcelanguage.h"

#include <QByteArray>
#include <QPoint>

class QsciScintilla;
class QString;

// Places in a text control, in Scintilla's positions: bytes of the document.

// The bytes of the text between two positions.
QByteArray textRange(const QsciScintilla *text, long start, long end);

// The name around a position, by the rules of wordAt; empty name when there is none.
struct TextWord
{
    long start = 0;
    long end = 0;
    QByteArray name;
};
TextWord wordAtPosition(const QsciScintilla *text, long position, SourceLanguage language);

long caretPosition(const QsciScintilla *text);

// Puts the caret at a position and, when its line is out of view, scrolls the line into the
// middle of the view.
void showPosition(QsciScintilla *text, long position);
// The same for a 0-based line and a 0-based character index in it, both kept inside the text.
void showLine(QsciScintilla *text, int line, int index = 0);

// The point on the screen just below a position of the text, where what concerns it is shown.
QPoint screenPointBelow(const QsciScintilla *text, long position);

// A short note beside the caret, in a tool tip that screen readers read: "No definition of x".
// The status line is left as it is.
void showNoteAtCaret(QsciScintilla *text, const QString &note);
