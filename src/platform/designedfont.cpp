/*
 * Returns the system's general font, fixed at 11 pixels whatever the screen resolution.
 */
#include "platform/designedfont.h"

#include <QFontDatabase>

QFont designedFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}
