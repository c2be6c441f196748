#pragma once

#include <QColor>

class QPalette;

// The colours of the text control, taken from the palette so that highlighted text stays
// readable on a light and on a dark background alike.
struct HighlightColours
{
    QColor paper;        // the text's background
    QColor text;         // plain text
    QColor comment;
    QColor keyword;      // C keywords, assembler mnemonics
    QColor preprocessor; // C preprocessor lines, assembler directives
    QColor string;
    QColor number;
    QColor label;
    QColor immediate;
    QColor inactive;     // code that the preprocessor leaves out
    QColor currentLine;  // background of the caret's line
    QColor braceMatch;   // background of a matching pair of braces
    QColor braceError;   // a brace without partner
    QColor marginPaper;
    QColor marginText;
};

HighlightColours highlightColoursFor(const QPalette &palette);

// True when the palette's text background is dark.
bool isDarkPalette(const QPalette &palette);
