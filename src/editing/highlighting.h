#pragma once

#include "core/sourcelanguage.h"

class QsciScintilla;

// Dresses the text control for a language: its lexer (none for SourceLanguage::None), the
// editor font in every style, colours that suit the control's palette, the current line
// marked, and brace matching where braces mean something. The previous lexer is deleted.
void setHighlighting(QsciScintilla *text, SourceLanguage language);
