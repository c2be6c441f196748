#include "editing/textfont.h"

#include <QFontDatabase>
#include <Qsci/qsciscintilla.h>

namespace {
constexpr int editorPixelSize = 13;
constexpr double pointsPerInch = 72.0;
} // namespace

QFont editorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(editorPixelSize);
    return font;
}

QFont styleFont(const QsciScintilla &text)
{
    QFont font = editorFont();
    font.setPointSizeF(editorPixelSize * pointsPerInch / text.logicalDpiY());
    return font;
}

void setStyleFont(QsciScintilla &text, int style)
{
    const QFont font = styleFont(text);
    text.SendScintilla(QsciScintilla::SCI_STYLESETFONT, static_cast<unsigned long>(style),
                       font.family().toUtf8().constData());
    text.SendScintilla(QsciScintilla::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
                       static_cast<long>(font.pointSizeF() * QsciScintilla::SC_FONT_SIZE_MULTIPLIER + 0.5));
}
