/*
 * Checks one directive line against the picture it names, before the assembler runs. A failed
 * read, or a region the compiler or assembler would refuse, becomes a single error and ends the
 * check. Otherwise the palettes the line takes or uses are gathered, and addPaletteProblems adds
 * the palette warnings.
 */
#include "core/pictureuse.h"

#include "core/palettechecks.h"

namespace {
// A sheet with a stray pixel in every sprite would bury the line under its box.
constexpr int describedUnits = 3;

// Mixed-palette warnings come only for a region with pixels. Merged colours are checked against
// whatever palette list was gathered, including a palette directive's.
void addPaletteProblems(PictureUse &use, const IndexedPicture &picture)
{
    if (use.region.hasRegion()) {
        const QList<MixedPaletteUnit> mixed = mixedPaletteUnits(picture, use.region);
        // Only the first three mixed units are described. With 10 such units, three warnings name
        // them and one more reads "7 more units use more than one palette". The min keeps first()
        // from asking for more than the list holds.
        for (const MixedPaletteUnit &unit : mixed.first(std::min<qsizetype>(describedUnits, mixed.size())))
            use.problems.append({Severity::Warning, describe(unit)});
        if (mixed.size() > describedUnits) {
            use.problems.append({Severity::Warning, QStringLiteral("%1 more units use more than one palette")
                                                        .arg(mixed.size() - describedUnits)});
        }
    }
    for (const MergedColours &merged : mergedColours(picture, use.palettes))
        use.problems.append({Severity::Warning, describe(merged)});
}
} // namespace

PictureUse examinePictureUse(const PictureDirectiveLine &line, const PictureReading &reading)
{
    PictureUse use;
    if (!reading.isValid()) {
        use.problems.append({Severity::Error, reading.error});
        return use;
    }
    const IndexedPicture &picture = reading.picture;
    use.region = pictureRegion(line, picture.width, picture.height, picture.colours);
    if (!use.region.problem.isEmpty()) {
        use.problems.append({Severity::Error, use.region.problem});
        return use;
    }
    if (line.directive == PictureDirective::Palettes) {
        // A palette directive names its palettes by number: firstPalette 2 with paletteCount 3
        // gives palettes 2, 3 and 4.
        for (int palette = 0; palette < use.region.paletteCount; ++palette)
            use.palettes << use.region.firstPalette + palette;
    } else if (use.region.hasRegion()) {
        use.palettes = palettesUsed(picture, use.region);
    }
    addPaletteProblems(use, picture);
    return use;
}
