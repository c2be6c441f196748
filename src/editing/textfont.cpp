/*
 * Gives styles of the text control the system fixed-pitch font at 13 pixels, expressed as 9.75
 * points at 72 points per 96 pixels.
 */
#include "editing/textfont.h"

#include <QFontDatabase>
#include <Qsci/qsciscintilla.h>

QFont editorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(13 * 72.0 / 96);
    return font;
}

void setStyleFont(QsciScintilla &text, int style)
{
    const QFont font = editorFont();
    text.SendScintilla(QsciScintilla::SCI_STYLESETFONT, static_cast<unsigned long>(style),
                       font.family().toUtf8().constData());
    // Scintilla takes fractional sizes multiplied by SC_FONT_SIZE_MULTIPLIER; adding 0.5 rounds
    // instead of truncating.
    text.SendScintilla(QsciScintilla::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
                       static_cast<long>(font.pointSizeF() * QsciScintilla::SC_FONT_SIZE_MULTIPLIER + 0.5));
}
