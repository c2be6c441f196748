#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The directives that turn a picture into the console's data, in C (`#incspr(name,"file",...)`)
// or in assembler (`.incspr "file",...`); the C compiler hands its arguments on to the assembler.
// The ...Palettes forms store one palette number a unit, maps one tile number a 16x16 cell and
// blocks 2x2 characters each: those stay in the ROM and take no video memory.
enum class PictureDirective {
    Sprites,
    Characters,
    Tiles,
    Palettes,
    Bat,
    SpritePalettes,
    CharacterPalettes,
    TilePalettes,
    Map,
    Blocks
};

// The directive's name as C writes it after `#inc`: "spr", "chrpal", "map"...
QString directiveName(PictureDirective directive);

// A directive line taken apart: the label, the picture file named and each argument after it,
// as written.
struct PictureDirectiveLine
{
    PictureDirective directive = PictureDirective::Sprites;
    QString label;
    QString fileName;
    QStringList arguments;
    // Written in C: the compiler checks the argument count first, with its own rule and message.
    bool inC = false;
};

// The line's directive and arguments, or nothing when the line holds none of these directives.
std::optional<PictureDirectiveLine> parsePictureDirective(const QString &line);

// What a directive takes of a picture, as the assembler reads its arguments: x and y in pixels,
// width and height in units (16x16 sprites and tiles, 8x8 characters and BAT cells), a zero size
// meaning "to the picture's edge" and no size the whole picture.
struct PictureRegion
{
    int unitSize = 0; // 8 or 16 pixels; 0 for palettes, which take no pixels
    int x = 0;
    int y = 0;
    int columns = 0;
    int rows = 0;
    // Sprites and characters: repeated units are left out, so `words` is the most they take.
    bool optimized = false;
    // Palettes: the first palette and how many, 16 colours each.
    int firstPalette = 0;
    int paletteCount = 0;
    // Video memory the data takes, in 16-bit words: 64 a sprite or tile, 16 a character, one a
    // BAT cell. For palettes, the colour table's words (one a colour).
    int words = 0;
    // The compiler's or the assembler's own message when it would refuse the line; the region is
    // then empty.
    QString problem;
    // Set instead when the arguments cannot be evaluated here: there is no region to show.
    QString note;

    bool hasRegion() const { return problem.isEmpty() && note.isEmpty() && unitSize > 0; }
};

// The region of a `width` x `height` picture that the line takes. `colours` is how many colours
// the picture's palette holds (256 for the pictures read here): a bare `.incpal` takes them all.
PictureRegion pictureRegion(const PictureDirectiveLine &line, int width, int height, int colours = 256);
