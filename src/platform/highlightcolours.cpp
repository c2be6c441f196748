/*
 * Derives the text control's colours from a palette. The background and plain text come from the
 * palette, and a fixed set of accent colours is picked for a dark or a light background. The
 * softer shades are then blended between those colours.
 */
#include "platform/highlightcolours.h"

#include <QPalette>

namespace {
QColor blend(const QColor &from, const QColor &to, double share)
{
    // Linear mix per channel with the alpha dropped: share 0 gives from, and share 1 gives to.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}
} // namespace

bool isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so a Base below the middle counts as dark.
    return palette.color(QPalette::Base).lightness() < 128;
}

HighlightColours highlightColoursFor(const QPalette &palette)
{
    HighlightColours colours;
    colours.paper = palette.color(QPalette::Base);
    colours.text = palette.color(QPalette::Text);
    if (isDarkPalette(palette)) {
        colours.comment = QColor(0x7f, 0xb3, 0x6a);
        colours.keyword = QColor(0x6c, 0xb6, 0xff);
        colours.preprocessor = QColor(0xd6, 0x9a, 0xe6);
        colours.string = QColor(0xe8, 0xa0, 0x7a);
        colours.number = QColor(0xb5, 0xd8, 0x9f);
        colours.label = QColor(0xe6, 0xd8, 0x8a);
        colours.immediate = QColor(0xff, 0x8a, 0x8a);
        colours.braceError = QColor(0xff, 0x6b, 0x6b);
    } else {
        colours.comment = QColor(0x2e, 0x7d, 0x32);
        colours.keyword = QColor(0x00, 0x3d, 0xb8);
        colours.preprocessor = QColor(0x8e, 0x24, 0xaa);
        colours.string = QColor(0xa3, 0x15, 0x15);
        colours.number = QColor(0x0b, 0x6e, 0x5a);
        colours.label = QColor(0x7a, 0x52, 0x00);
        colours.immediate = QColor(0xc0, 0x1c, 0x28);
        colours.braceError = QColor(0xd0, 0x00, 0x00);
    }
    // Example: black text on white paper gives inactive 0.45 on each channel, a mid grey.
    colours.inactive = blend(colours.text, colours.paper, 0.45);
    colours.currentLine = blend(colours.paper, colours.text, 0.07);
    // Tinted towards the keyword colour, so a matched brace stands out on either background.
    colours.braceMatch = blend(colours.paper, colours.keyword, 0.25);
    colours.marginPaper = blend(colours.paper, colours.text, 0.04);
    colours.marginText = blend(colours.text, colours.paper, 0.4);
    return colours;
}
