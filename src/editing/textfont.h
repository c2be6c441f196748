#pragma once

#include <QFont>

class QsciScintilla;

// The text's font: fixed pitch, 13 pixels high at 96 dots per inch. It is given in points,
// the only size the text control's styles take.
QFont editorFont();

// Gives one style of the text control the editor font.
void setStyleFont(QsciScintilla &text, int style);
