#pragma once

#include <QFont>

class QsciScintilla;

// The text's font: fixed pitch, 13 pixels high.
QFont editorFont();

// The editor font as the text control's styles need it: they take a size in points only, so
// the 13 pixels are turned into points at the control's resolution.
QFont styleFont(const QsciScintilla &text);

// Gives one style of the text control the editor font.
void setStyleFont(QsciScintilla &text, int style);
