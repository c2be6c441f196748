/*
 * Checks a region of an indexed picture against the console's palette rules. Each index is read as
 * a palette in its high four bits and an entry in its low four, with entry 0 of each palette
 * transparent. palettesUsed and mixedPaletteUnits walk the rectangle a PictureRegion describes.
 * mergedColours compares entries of the palettes it is given. The describe overloads turn each
 * problem found into the editor's text.
 */
#include "core/palettechecks.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {
constexpr int coloursPerPalette = 16;

int paletteOf(int index)
{
    // Index 0x2A is entry 10 of palette 2.
    return index >> 4;
}

bool isTransparent(int index)
{
    // Entry 0 of every palette counts as transparent: 0x00, 0x10, 0x20 and so on.
    return (index & 0x0F) == 0;
}

template<typename Visit>
void forEachOpaquePixel(const IndexedPicture &picture, int left, int top, int width, int height, Visit visit)
{
    // Rows are outer and columns inner, so the visitor sees pixels in reading order, which is the
    // order stray pixels are listed in.
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const int index = picture.indexAt(x, y);
            if (!isTransparent(index))
                visit(x, y, index);
        }
    }
}
} // namespace

int consoleColour(PaletteColour colour)
{
    // Green's top three bits go to bits 8..6, red's to 5..3 and blue's to 2..0. For example, red
    // 0xFF with green and blue 0 gives 0x38.
    return ((colour.red & 0xE0) >> 2) | ((colour.green & 0xE0) << 1) | ((colour.blue & 0xE0) >> 5);
}

QList<int> palettesUsed(const IndexedPicture &picture, const PictureRegion &region)
{
    // One flag per palette. The rectangle's width and height are the region's unit counts times
    // the unit's side in pixels.
    std::array<bool, 16> used{};
    if (region.hasRegion()) {
        forEachOpaquePixel(picture, region.x, region.y, region.columns * region.unitSize,
                           region.rows * region.unitSize, [&](int, int, int index) { used[paletteOf(index)] = true; });
    }
    QList<int> palettes;
    for (int palette = 0; palette < int(used.size()); ++palette) {
        if (used[palette])
            palettes << palette;
    }
    return palettes;
}

QList<MixedPaletteUnit> mixedPaletteUnits(const IndexedPicture &picture, const PictureRegion &region)
{
    QList<MixedPaletteUnit> mixed;
    if (!region.hasRegion())
        return mixed;
    const int size = region.unitSize;
    for (int row = 0; row < region.rows; ++row) {
        for (int column = 0; column < region.columns; ++column) {
            const QPoint origin(region.x + column * size, region.y + row * size);
            // Each unit takes two passes. The first counts opaque pixels per palette to find the
            // one most use, and the second collects the pixels of any other palette.
            std::array<int, 16> counts{};
            forEachOpaquePixel(picture, origin.x(), origin.y(), size, size,
                               [&](int, int, int index) { ++counts[paletteOf(index)]; });
            // max_element returns the first of equal counts, so a tie goes to the lower palette. A
            // unit of transparent pixels only gets palette 0 and no strays, so it is not reported.
            const int palette = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
            MixedPaletteUnit unit{origin, palette, {}};
            forEachOpaquePixel(picture, origin.x(), origin.y(), size, size, [&](int x, int y, int index) {
                if (paletteOf(index) != palette)
                    unit.strayPixels << QPoint(x, y);
            });
            if (!unit.strayPixels.isEmpty())
                mixed << unit;
        }
    }
    return mixed;
}

QList<MergedColours> mergedColours(const IndexedPicture &picture, const QList<int> &palettes)
{
    QList<MergedColours> merged;
    for (const int palette : palettes) {
        const int base = palette * coloursPerPalette;
        for (int first = 1; first < coloursPerPalette; ++first) {
            // Each unordered pair of entries 1..15 is checked once, which is 105 pairs a palette.
            for (int second = first + 1; second < coloursPerPalette; ++second) {
                const PaletteColour &a = picture.palette[base + first];
                const PaletteColour &b = picture.palette[base + second];
                // Entries that are equal in the picture are not reported. Only distinct colours
                // that the 3-bit reduction folds together count, such as red 0x20 and 0x3F.
                if (!(a == b) && consoleColour(a) == consoleColour(b))
                    merged << MergedColours{palette, first, second};
            }
        }
    }
    return merged;
}

QString describe(const MixedPaletteUnit &unit)
{
    // A sprite has 256 pixels: past a few, the count says more than the list.
    constexpr int listed = 8;
    QStringList pixels;
    // With 11 stray pixels, the first 8 are listed, then "3 more".
    for (const QPoint &pixel : unit.strayPixels.first(std::min<qsizetype>(listed, unit.strayPixels.size())))
        pixels << QStringLiteral("(%1, %2)").arg(pixel.x()).arg(pixel.y());
    if (unit.strayPixels.size() > listed)
        pixels << QStringLiteral("%1 more").arg(unit.strayPixels.size() - listed);
    return QStringLiteral("The unit at (%1, %2) uses palette %3, but pixels %4 use another")
        .arg(unit.origin.x())
        .arg(unit.origin.y())
        .arg(unit.palette)
        .arg(pixels.join(QStringLiteral(", ")));
}

QString describe(const MergedColours &colours)
{
    return QStringLiteral("Colours %1 and %2 of palette %3 become the same colour on the console")
        .arg(colours.first)
        .arg(colours.second)
        .arg(colours.palette);
}
