#pragma once

#include "core/indexedpicture.h"
#include "core/pictureregions.h"

#include <QList>
#include <QPoint>

// The console's colour of a palette entry: 3 bits a channel, green, red, blue from the high bit
// down, each channel's low five bits dropped as the assembler drops them.
int consoleColour(PaletteColour colour);

// A unit of a region (a sprite, tile or character) whose pixels use more than one palette: the
// console draws all of it with one, so some pixels show the wrong colours.
struct MixedPaletteUnit
{
    QPoint origin;            // the unit's top left pixel in the picture
    int palette = 0;          // the palette most of its pixels use
    QList<QPoint> strayPixels; // the pixels of other palettes, in the picture's coordinates
};

// The palettes the region's pixels use, in increasing order. Pixels of colour 0 are transparent
// and belong to no palette, as the assembler counts them.
QList<int> palettesUsed(const IndexedPicture &picture, const PictureRegion &region);

// The region's units that use more than one palette, row after row.
QList<MixedPaletteUnit> mixedPaletteUnits(const IndexedPicture &picture, const PictureRegion &region);

// Two entries of one palette that differ in the picture and become the same console colour.
struct MergedColours
{
    int palette = 0;
    int first = 0;  // entries within the palette, 1..15
    int second = 0;
};

// The merged entries of the given palettes. Entry 0 is left out: its pixels are transparent.
QList<MergedColours> mergedColours(const IndexedPicture &picture, const QList<int> &palettes);

// The problems as the editor shows them under the directive's line.
QString describe(const MixedPaletteUnit &unit);
QString describe(const MergedColours &colours);
