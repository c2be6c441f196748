/*
 * Recognises a picture-including directive, either as a C #inc...(...) line or as an assembler
 * .inc... line, and works out what part of the picture it takes. parsePictureDirective runs first
 * and yields the label, file name and raw arguments. pictureRegion then checks the argument count
 * as the C compiler would and as the assembler does, strips a trailing label argument, and
 * evaluates the rest as numbers. It finally cuts either a rectangle of units or a range of
 * palettes. Arguments that are not plain numbers leave only a note.
 */
#include "core/pictureregions.h"

#include "core/callarguments.h"
#include "core/hexnumbers.h"

#include <QRegularExpression>

namespace {
// Numbers above this are refused by numberOf, so such an argument is handled like an unevaluated
// expression.
constexpr long long maxArgument = 0xFFFFFFFFLL;

// Shared by directiveNamed and directiveName, so a name and its directive map both ways.
constexpr std::pair<PictureDirective, const char *> directiveNames[] = {
    {PictureDirective::Sprites, "spr"},         {PictureDirective::Characters, "chr"},
    {PictureDirective::Tiles, "tile"},          {PictureDirective::Palettes, "pal"},
    {PictureDirective::Bat, "bat"},             {PictureDirective::SpritePalettes, "sprpal"},
    {PictureDirective::CharacterPalettes, "chrpal"}, {PictureDirective::TilePalettes, "tilepal"},
    {PictureDirective::Map, "map"},             {PictureDirective::Blocks, "blk"},
};

// One of the names the regular expressions below admit.
PictureDirective directiveNamed(const QString &name)
{
    // Lower-cased, because both regular expressions match case-insensitively: "INCSPR" finds
    // Sprites.
    const QString lower = name.toLower();
    for (const auto &[directive, written] : directiveNames) {
        if (lower == QLatin1String(written))
            return directive;
    }
    return PictureDirective::Sprites;
}

QString unquoted(const QString &text)
{
    // Returns empty for anything not wrapped in double quotes; parsePictureDirective then rejects
    // the line, as it does for "".
    if (text.size() < 2 || !text.startsWith(u'"') || !text.endsWith(u'"'))
        return QString();
    return text.mid(1, text.size() - 2);
}

// A number as both compilers write one, blanks inside it dropped.
std::optional<long long> numberOf(QString text)
{
    // The QString is taken by value, so removing blanks leaves the caller's argument untouched. "1
    // 0" is read as 10.
    text.remove(u' ');
    const std::optional<WrittenNumber> number = readNumber(text);
    if (!number || number->value > maxArgument)
        return std::nullopt;
    return number->value;
}

std::optional<QList<long long>> numbersOf(const QStringList &arguments)
{
    // All or nothing: one argument that is not a number, as in ["8", "W"], makes the whole list
    // empty-handed.
    QList<long long> values;
    for (const QString &argument : arguments) {
        const std::optional<long long> value = numberOf(argument);
        if (!value)
            return std::nullopt;
        values << *value;
    }
    return values;
}

// Which argument counts the assembler takes after the file name.
bool takesArgumentCount(PictureDirective directive, int count)
{
    // Counts are after the file name. Sprites and characters take a 0, 2 or 4 number region plus
    // an optional flag, so 0..5. A BAT takes a VRAM address, a region and an optional label, so
    // 1..6. A map takes a region plus a label, and blocks take an address, a region and a label.
    switch (directive) {
    case PictureDirective::Sprites:
    case PictureDirective::Characters:
        return count <= 5;
    case PictureDirective::Tiles:
        return count == 0 || count == 2 || count == 4;
    case PictureDirective::Palettes:
        return count <= 2;
    case PictureDirective::Bat:
        return count >= 1 && count <= 6;
    case PictureDirective::SpritePalettes:
    case PictureDirective::CharacterPalettes:
    case PictureDirective::TilePalettes:
        return count == 0 || count == 2 || count == 4;
    case PictureDirective::Map:
        return count == 1 || count == 3 || count == 5;
    case PictureDirective::Blocks:
        return count == 2 || count == 4 || count == 6;
    }
    return false;
}

// The C compiler's own check of a #inc...() line's numeric arguments, before the assembler's.
QString compilerCountProblem(PictureDirective directive, int count)
{
    // The compiler is stricter than the assembler for sprites, tiles and the palette kinds, which
    // allow only 0, 2 or 4. For maps and BATs it is looser, so a map line with 2 arguments passes
    // here but fails takesArgumentCount.
    switch (directive) {
    case PictureDirective::Sprites:
        if (count != 0 && count != 2 && count != 4)
            return QStringLiteral(R"(Incorrect arguments for #incspr(label, "filename", [[,x ,y] ,w ,h]))");
        break;
    case PictureDirective::Characters:
        if (count > 5)
            return QStringLiteral(R"(Incorrect arguments for #incchr(label, "filename" [[,x ,y] ,w ,h] [,_OPTIMIZE]))");
        break;
    case PictureDirective::Tiles:
        if (count != 0 && count != 2 && count != 4)
            return QStringLiteral(R"(Incorrect arguments for #inctile(label, "filename", [[,x ,y] ,w ,h]))");
        break;
    case PictureDirective::Palettes:
        if (count > 2)
            return QStringLiteral(R"(Incorrect arguments for #incpal(label, "filename" [,start_pal [,nb_pal]]))");
        break;
    case PictureDirective::Bat:
        if (count == 0 || count >= 7)
            return QStringLiteral(
                R"(Incorrect arguments for #incbat(label, "filename", vram, [[,x ,y] ,w ,h] [,chrset]))");
        break;
    case PictureDirective::SpritePalettes:
    case PictureDirective::CharacterPalettes:
    case PictureDirective::TilePalettes:
        if (count != 0 && count != 2 && count != 4)
            return QStringLiteral(R"(Incorrect arguments for #inc%1(label, "filename", [[,x ,y] ,w ,h]))")
                .arg(directiveName(directive));
        break;
    case PictureDirective::Map:
        if (count == 0 || count >= 6)
            return QStringLiteral(R"(Incorrect arguments for #incmap(label, "filename", [[,x ,y] ,w ,h] ,tileset))");
        break;
    case PictureDirective::Blocks:
        if (count != 2 && count != 4 && count != 6)
            return QStringLiteral(
                R"(Incorrect arguments for #incblk(label, "filename", vram, [[,x ,y] ,w ,h] ,chrset))");
        break;
    }
    return QString();
}

int wordsPerUnit(PictureDirective directive)
{
    // Words written per unit. A region of 2 by 3 sprites gives 6 × 64 = 384 words. The kinds
    // returning 0 end with words 0, and palettes set their words in cutPalettes instead.
    switch (directive) {
    case PictureDirective::Sprites:
    case PictureDirective::Tiles:
        return 64;
    case PictureDirective::Characters:
        return 16;
    case PictureDirective::Bat:
    case PictureDirective::Palettes:
        return 1;
    case PictureDirective::SpritePalettes:
    case PictureDirective::CharacterPalettes:
    case PictureDirective::TilePalettes:
    case PictureDirective::Map:
    case PictureDirective::Blocks:
        return 0;
    }
    return 0;
}

int unitSizeOf(PictureDirective directive)
{
    // Side of a unit in pixels. 0 for palettes, which are cut by cutPalettes and never by unit.
    switch (directive) {
    case PictureDirective::Characters:
    case PictureDirective::Bat:
    case PictureDirective::CharacterPalettes:
        return 8;
    case PictureDirective::Palettes:
        return 0;
    default:
        return 16;
    }
}

bool isNumber(const QString &argument)
{
    return numberOf(argument).has_value();
}

// No values: the whole picture; two: width and height from the corner; four: x, y, width, height.
void cutRegion(PictureRegion &region, const QList<long long> &values, int width, int height)
{
    // long long throughout: arguments reach 0xFFFFFFFF, and x + columns × 16 still fits without
    // overflow.
    long long x = 0, y = 0, columns = 0, rows = 0;
    const int size = region.unitSize;
    if (values.isEmpty()) {
        // A 100-pixel-wide picture in 16-pixel units gives 6 columns. The 4 pixels left over are
        // not part of the region.
        columns = width / size;
        rows = height / size;
    } else if (values.size() == 2) {
        columns = values[0];
        rows = values[1];
    } else {
        x = values[0];
        y = values[1];
        columns = values[2];
        rows = values[3];
    }
    // A zero count means "up to the edge". For example, x 32 in a 100-pixel picture gives (100 −
    // 32) / 16 = 4 columns. With x at or past the edge, the count stays 0 and the size problem
    // follows.
    if (columns == 0 && x < width)
        columns = (width - x) / size;
    if (rows == 0 && y < height)
        rows = (height - y) / size;
    if (columns <= 0 || rows <= 0) {
        region.problem = QStringLiteral("Picture size too small, min. %1x%1!").arg(size);
        return;
    }
    if (x < 0 || y < 0 || x + columns * size > width || y + rows * size > height) {
        region.problem = QStringLiteral("Coordinates out of range!");
        return;
    }
    region.x = int(x);
    region.y = int(y);
    region.columns = int(columns);
    region.rows = int(rows);
}

void cutPalettes(PictureRegion &region, const QList<long long> &values, int colours)
{
    // No values gives palette 0 and the picture's colour count in words. One value gives that
    // palette with 16 words. Two values give a first palette and a number of palettes.
    const long long first = values.isEmpty() ? 0 : values[0];
    const long long count = values.isEmpty() ? colours : values.size() == 1 ? 16 : values[1] * 16;
    // First palette 14 with 3 palettes needs 224 + 48 = 272 words, past 256, so it is refused.
    if (first < 0 || count <= 0 || first * 16 + count > 256) {
        region.problem = QStringLiteral("Palette index out of range!");
        return;
    }
    region.firstPalette = int(first);
    // Rounded up, so 20 colours span 2 palettes.
    region.paletteCount = int((count + 15) / 16);
    region.words = int(count);
}
} // namespace

QString directiveName(PictureDirective directive)
{
    // Empty for a value not in the table.
    for (const auto &[named, written] : directiveNames) {
        if (named == directive)
            return QLatin1String(written);
    }
    return QString();
}

std::optional<PictureDirectiveLine> parsePictureDirective(const QString &line)
{
    // Optional blanks, '#', optional blanks, inc plus a name, then '(' before the arguments.
    static const QRegularExpression c(QStringLiteral(R"(^\s*#\s*inc(sprpal|chrpal|tilepal|spr|chr|tile|pal|bat|map|blk)\s*\()"),
                                      QRegularExpression::CaseInsensitiveOption);
    // Either an optional label with an optional colon followed by at least one blank and inc or
    // .inc, or .inc at the very start. A bare incspr at column 0 does not match.
    static const QRegularExpression assembler(
        QStringLiteral(R"(^(?:(%1):?)?\s+\.?inc(sprpal|chrpal|tilepal|spr|chr|tile|pal|bat|map|blk)\b|)"
                       R"(^\.inc(sprpal|chrpal|tilepal|spr|chr|tile|pal|bat|map|blk)\b)")
            .arg(labelPattern()),
        QRegularExpression::CaseInsensitiveOption);

    PictureDirectiveLine directive;
    QStringList arguments;
    QString name;
    QRegularExpressionMatch match = c.match(line);
    if (match.hasMatch()) {
        name = match.captured(1);
        // Arguments are split up to the closing ')'. The first is the label and the next the file
        // name, so fewer than two is not a directive.
        arguments = splitArguments(QStringView(line).mid(match.capturedEnd()), u')').arguments;
        if (arguments.size() < 2)
            return std::nullopt;
        directive.label = arguments.takeFirst();
        directive.inC = true;
    } else {
        match = assembler.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        name = match.captured(2) + match.captured(3); // one of the two alternatives matched
        directive.label = match.captured(1);
        // Splitting stops at ';', so a trailing assembler comment is not taken as arguments.
        arguments = splitArguments(QStringView(line).mid(match.capturedEnd()), u';').arguments;
        if (arguments.isEmpty())
            return std::nullopt;
    }
    directive.directive = directiveNamed(name);
    directive.fileName = unquoted(arguments.takeFirst());
    if (directive.fileName.isEmpty())
        return std::nullopt;
    directive.arguments = arguments;
    return directive;
}

PictureRegion pictureRegion(const PictureDirectiveLine &line, int width, int height, int colours)
{
    PictureRegion region;
    QStringList arguments = line.arguments;
    // Only C lines go through the compiler's check, and its message wins over the assembler's.
    if (line.inC)
        region.problem = compilerCountProblem(line.directive, int(arguments.size()));
    if (!region.problem.isEmpty())
        return region;
    if (!takesArgumentCount(line.directive, int(arguments.size()))) {
        region.problem = QStringLiteral("Invalid number of arguments!");
        return region;
    }
    // A BAT's last argument is the character set it refers to when the count is even; a map's
    // and blocks' last is always the set they refer to: a label.
    if (line.directive == PictureDirective::Map || line.directive == PictureDirective::Blocks) {
        if (isNumber(arguments.last())) {
            region.problem = line.directive == PictureDirective::Map ? QStringLiteral("No tile table reference!")
                                                                     : QStringLiteral("No character set reference!");
            return region;
        }
        arguments.removeLast();
    } else if (line.directive == PictureDirective::Bat && arguments.size() % 2 == 0) {
        arguments.removeLast();
    }
    const std::optional<QList<long long>> evaluated = numbersOf(arguments);
    if (!evaluated) {
        // The region stays without a size or problem, so only this note is shown.
        region.note = QStringLiteral("The arguments are expressions that are not evaluated here");
        return region;
    }
    QList<long long> values = *evaluated;

    switch (line.directive) {
    case PictureDirective::Palettes:
        cutPalettes(region, values, colours);
        return region;
    case PictureDirective::Sprites:
    case PictureDirective::Characters:
        // An odd count left means a trailing flag: [0, 0, 2, 2, 1] is optimized, with region 0, 0,
        // 2, 2.
        if (values.size() % 2 == 1)
            region.optimized = values.takeLast() != 0;
        break;
    case PictureDirective::Bat: {
        const long long vram = values.takeFirst();
        if (vram < 0x0400 || vram > 0x7F00) {
            region.problem = QStringLiteral("Tileset must begin at VRAM 0x0400..0x7F00!");
            return region;
        }
        break;
    }
    case PictureDirective::Blocks: {
        const long long vram = values.takeFirst();
        // The address must be a multiple of 16 words: 0x1008 fails here before the range is
        // checked.
        if (vram & 0x0F) {
            region.problem = QStringLiteral("Character set VRAM address must 16-word aligned!");
            return region;
        }
        if (vram < 0x1000 || vram > 0x7000) {
            region.problem = QStringLiteral("Character set VRAM address must be 0x1000..0x7000!");
            return region;
        }
        break;
    }
    default:
        break;
    }
    // Set before cutRegion, which divides by it.
    region.unitSize = unitSizeOf(line.directive);
    cutRegion(region, values, width, height);
    if (region.problem.isEmpty())
        region.words = region.columns * region.rows * wordsPerUnit(line.directive);
    else
        region.unitSize = 0;
    return region;
}
