#pragma once

#include "core/sourcelanguage.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

class QsciScintilla;

// Help on a word of source, for a tool tip: a HuC6280 instruction's forms, bytes, cycles and
// flags, or what a directive does. Empty for any other word.
QString helpOnWord(const QByteArray &word);

// The help on the word at the caret in a tool tip, which a screen reader reads; a short note
// when the word has none.
void showHelpAtCaret(QsciScintilla *text, SourceLanguage language);

// The help on the word at a position under the resting mouse pointer (point: in the text's
// viewport); nothing for a word without help.
void showHelpAtPointer(QsciScintilla *text, SourceLanguage language, long position, const QPoint &point);
