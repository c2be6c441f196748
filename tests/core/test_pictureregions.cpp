// The part of a picture that each #inc.../.inc... line takes, read as the assembler reads the
// line's arguments, and the assembler's own message when it would refuse the line.
#include "core/pictureregions.h"

#include <QTest>

// The enum is a column type in parses_data, so QTest needs it registered as a metatype to store
// and fetch it.
Q_DECLARE_METATYPE(PictureDirective)

class TestPictureRegions : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void otherLines_data();
    void otherLines();
    void regions_data();
    void regions();
    void palettes_data();
    void palettes();
    void optimizeFlag();
    void unevaluatedArguments();
};

void TestPictureRegions::parses_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<PictureDirective>("directive");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("arguments");

    // C lines put the label and file name inside the brackets, and the arguments after the file
    // name are kept as text, not evaluated.
    QTest::newRow("C sprites") << R"(#incspr(bonk,"charwalk.pcx",0,0,2,8))" << PictureDirective::Sprites << "bonk"
                               << "charwalk.pcx" << QStringList{"0", "0", "2", "8"};
    QTest::newRow("C, blanks and a comment") << R"(  # incbat( scene_bat , "scene.png", 0x1000, 32, 28 ) // the map)"
                                             << PictureDirective::Bat << "scene_bat" << "scene.png"
                                             << QStringList{"0x1000", "32", "28"};
    QTest::newRow("C palette, no arguments") << R"(#incpal(bonkpal,"charwalk.pcx"))" << PictureDirective::Palettes
                                             << "bonkpal" << "charwalk.pcx" << QStringList();
    // A comma inside a bracketed expression doesn't split arguments, so MAX(1,2) stays one.
    QTest::newRow("C expression with a comma inside brackets")
        << R"(#incchr(font,"font.pcx",MAX(1,2),0,4,4))" << PictureDirective::Characters << "font" << "font.pcx"
        << QStringList{"MAX(1,2)", "0", "4", "4"};
    QTest::newRow("assembler, label and comment") << R"(ship:  .incspr "ship.pcx",16,0,2,2 ; the player)"
                                                  << PictureDirective::Sprites << "ship" << "ship.pcx"
                                                  << QStringList{"16", "0", "2", "2"};
    QTest::newRow("assembler, upper case, no dot, label without colon")
        << "tiles\tINCTILE \"map.pcx\"" << PictureDirective::Tiles << "tiles" << "map.pcx" << QStringList();
    // The semicolon inside the quotes belongs to the file name; only the one after the arguments
    // starts a comment.
    QTest::newRow("assembler in the first column, no label")
        << ".incchr \"a b;c.pcx\", $10, 0 ;x" << PictureDirective::Characters << "" << "a b;c.pcx"
        << QStringList{"$10", "0"};
}

void TestPictureRegions::parses()
{
    QFETCH(QString, line);
    QFETCH(PictureDirective, directive);
    const std::optional<PictureDirectiveLine> parsed = parsePictureDirective(line);
    QVERIFY(parsed);
    QCOMPARE(parsed->directive, directive);
    QTEST(parsed->label, "label");
    QTEST(parsed->fileName, "fileName");
    QTEST(parsed->arguments, "arguments");
}

void TestPictureRegions::otherLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("an include") << R"(#include "huc.h")";
    QTest::newRow("data that is no picture") << R"(#incbin(p,"a.pcx"))";
    QTest::newRow("an assembler directive of no picture") << "  .incbin \"a.pcx\"";
    QTest::newRow("no file name") << "  .incspr ship,0,0";
    // Followed by a colon, incspr is a label, and the line is no directive.
    QTest::newRow("a label named like one") << "incspr: lda #1";
    QTest::newRow("in a comment") << "; .incspr \"a.pcx\"";
}

void TestPictureRegions::otherLines()
{
    QFETCH(QString, line);
    QVERIFY(!parsePictureDirective(line));
}

// The region in pixels, cut into units, and the video memory it takes, on a 64x32 picture.
void TestPictureRegions::regions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("unitSize");
    QTest::addColumn<QList<int>>("xyColumnsRows");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("problem");

    // Refused rows expect no unit size, no frame and no video memory.
    const QList<int> none{0, 0, 0, 0};
    // A 64x32 sheet holds 4x2 sprites of 16x16 pixels; each sprite takes 64 words, so the 8
    // sprites take 512.
    QTest::newRow("the whole sheet in sprites") << R"(#incspr(s,"a.pcx"))" << 16 << QList<int>{0, 0, 4, 2} << 512 << "";
    QTest::newRow("width and height from the corner")
        << R"(#incspr(s,"a.pcx",2,1))" << 16 << QList<int>{0, 0, 2, 1} << 128 << "";
    // x and y are pixel offsets while width and height count sprites: 16 + 3 x 16 is 64, just
    // within the sheet.
    QTest::newRow("x, y in pixels, size in sprites")
        << R"(#incspr(s,"a.pcx",16,16,3,1))" << 16 << QList<int>{16, 16, 3, 1} << 192 << "";
    // A width of zero takes whatever fits from x to the edge: (64 - 8) / 16 rounds down to 3
    // sprites, which take 192 words.
    QTest::newRow("zero width: to the right edge")
        << R"(#incspr(s,"a.pcx",8,0,0,1))" << 16 << QList<int>{8, 0, 3, 1} << 192 << "";
    QTest::newRow("one sprite off the sheet")
        << R"(#incspr(s,"a.pcx",0,0,5,2))" << 0 << none << 0 << "Coordinates out of range!";
    // An x of 1 plus four sprites of 16 ends at 65, one past the 64-pixel sheet.
    QTest::newRow("one pixel off the sheet")
        << ".incspr \"a.pcx\",1,0,4,1" << 0 << none << 0 << "Coordinates out of range!";
    QTest::newRow("a negative x") << ".incspr \"a.pcx\",-16,0,1,1" << 0 << none << 0 << "Coordinates out of range!";
    QTest::newRow("zero width past the edge: nothing left")
        << ".incspr \"a.pcx\",64,0,0,1" << 0 << none << 0 << "Picture size too small, min. 16x16!";
    // From y 24 only 8 rows remain, less than one 16-pixel sprite.
    QTest::newRow("zero height with less than a sprite left")
        << ".incspr \"a.pcx\",0,24,1,0" << 0 << none << 0 << "Picture size too small, min. 16x16!";
    // $8 and %1000 are both 8. With zero width and height, (64 - 8) / 8 gives 7 columns and (32 -
    // 8) / 8 gives 3 rows: 21 characters of 16 words, 336.
    QTest::newRow("characters are 8x8, 16 words")
        << ".incchr \"a.pcx\",$8,%1000,0,0" << 8 << QList<int>{8, 8, 7, 3} << 336 << "";
    QTest::newRow("tiles are 16x16") << ".inctile \"a.pcx\",1,1" << 16 << QList<int>{0, 0, 1, 1} << 64 << "";
    QTest::newRow("tiles take no flag") << ".inctile \"a.pcx\",1,1,1" << 0 << none << 0 << "Invalid number of arguments!";
    // The C compiler takes no optimize flag for sprites; the assembler does.
    QTest::newRow("a flag to sprites in C") << R"(#incspr(s,"a.pcx",0,0,1,1,1))" << 0 << none << 0
                                            << R"(Incorrect arguments for #incspr(label, "filename", [[,x ,y] ,w ,h]))";
    QTest::newRow("seven arguments to a BAT in C")
        << R"(#incbat(b,"a.pcx",0x1000,0,0,1,1,chr,1))" << 0 << none << 0
        << R"(Incorrect arguments for #incbat(label, "filename", vram, [[,x ,y] ,w ,h] [,chrset]))";
    QTest::newRow("six arguments to sprites")
        << ".incspr \"a.pcx\",0,0,1,1,1,1" << 0 << none << 0 << "Invalid number of arguments!";
    // The VRAM address comes first, then width and height in 8x8 cells: 8 x 4 cells at one word
    // each is 32.
    QTest::newRow("a BAT: one word a cell") << R"(#incbat(b,"a.pcx",0x1000,8,4))" << 8 << QList<int>{0, 0, 8, 4} << 32 << "";
    // With x, y, width, height and a character set, 2x2 cells at pixel (8, 8) take 4 words.
    QTest::newRow("a BAT with its character set")
        << R"(#incbat(b,"a.pcx",0x1000,8,8,2,2,scene_chr))" << 8 << QList<int>{8, 8, 2, 2} << 4 << "";
    // 0x200 lies below 0x400, the lowest address accepted.
    QTest::newRow("a BAT below the first tiles")
        << R"(#incbat(b,"a.pcx",0x200,8,4))" << 0 << none << 0 << "Tileset must begin at VRAM 0x0400..0x7F00!";
    QTest::newRow("a BAT without its VRAM address") << ".incbat \"a.pcx\"" << 0 << none << 0
                                                    << "Invalid number of arguments!";
    // Palette numbers, maps and blocks stay in the ROM: a region, no video memory.
    QTest::newRow("a palette number a sprite")
        << R"(#incsprpal(p,"a.pcx",2,1))" << 16 << QList<int>{0, 0, 2, 1} << 0 << "";
    // With no arguments, character palette numbers cover the whole sheet, 8x4 characters, and take
    // no video memory.
    QTest::newRow("a palette number a character") << ".incchrpal \"a.pcx\"" << 8 << QList<int>{0, 0, 8, 4} << 0 << "";
    QTest::newRow("one size argument to tile palettes in C") << R"(#inctilepal(t,"a.pcx",1))" << 0 << none << 0
        << R"(Incorrect arguments for #inctilepal(label, "filename", [[,x ,y] ,w ,h]))";
    // A map's cells are 16x16 like tiles, and its last argument names the tile table.
    QTest::newRow("a map of 16x16 cells")
        << R"(#incmap(m,"a.pcx",16,0,2,2,scene_tiles))" << 16 << QList<int>{16, 0, 2, 2} << 0 << "";
    QTest::newRow("a map without its tiles") << ".incmap \"a.pcx\",1,1,2" << 0 << none << 0
                                             << "No tile table reference!";
    QTest::newRow("blocks of a character set")
        << R"(#incblk(b,"a.pcx",0x1000,2,2,chr))" << 16 << QList<int>{0, 0, 2, 2} << 0 << "";
    // 0x1008 is eight words past a 16-word boundary.
    QTest::newRow("blocks off the 16-word grid") << R"(#incblk(b,"a.pcx",0x1008,chr))" << 0 << none << 0
                                                 << "Character set VRAM address must 16-word aligned!";
}

void TestPictureRegions::regions()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, xyColumnsRows);
    const std::optional<PictureDirectiveLine> parsed = parsePictureDirective(line);
    QVERIFY(parsed);
    const PictureRegion region = pictureRegion(*parsed, 64, 32);
    QTEST(region.problem, "problem");
    QTEST(region.unitSize, "unitSize");
    // Every row here either yields a region or names a problem, so the two checks agree in each
    // case.
    QCOMPARE(region.hasRegion(), region.problem.isEmpty());
    QCOMPARE((QList<int>{region.x, region.y, region.columns, region.rows}), xyColumnsRows);
    QTEST(region.words, "words");
}

void TestPictureRegions::palettes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("firstPalette");
    QTest::addColumn<int>("paletteCount");
    QTest::addColumn<QString>("problem");

    // With no arguments, all 16 palettes are taken, starting at palette 0.
    QTest::newRow("all of them") << R"(#incpal(p,"a.pcx"))" << 0 << 16 << "";
    QTest::newRow("one") << R"(#incpal(p,"a.pcx",3))" << 3 << 1 << "";
    QTest::newRow("the last two") << R"(#incpal(p,"a.pcx",14,2))" << 14 << 2 << "";
    // 15 + 2 would reach a 17th palette, past the last of 16.
    QTest::newRow("past the last") << R"(#incpal(p,"a.pcx",15,2))" << 0 << 0 << "Palette index out of range!";
    QTest::newRow("none") << R"(#incpal(p,"a.pcx",0,0))" << 0 << 0 << "Palette index out of range!";
}

void TestPictureRegions::palettes()
{
    QFETCH(QString, line);
    QFETCH(int, paletteCount);
    const PictureRegion region = pictureRegion(*parsePictureDirective(line), 64, 32);
    QTEST(region.problem, "problem");
    QTEST(region.firstPalette, "firstPalette");
    QCOMPARE(region.paletteCount, paletteCount);
    // Each palette is 16 colours of one word each.
    QCOMPARE(region.words, paletteCount * 16);
    // A palette line names palettes, not pixels, so no frame is set.
    QVERIFY(!region.hasRegion());
}

// An odd count of sprite or character arguments ends with the flag that drops repeated units.
void TestPictureRegions::optimizeFlag()
{
    // Three arguments make an odd count, so the last one, 1, is the flag and the first two are
    // width and height.
    const PictureRegion optimized = pictureRegion(*parsePictureDirective(".incchr \"a.pcx\",2,2,1"), 64, 32);
    QVERIFY(optimized.optimized);
    QCOMPARE((QList<int>{optimized.x, optimized.y, optimized.columns, optimized.rows}), (QList<int>{0, 0, 2, 2}));
    // A single argument is odd too: it is a flag of 0, so the whole sheet is taken, 8 sprites of
    // 64 words each, and nothing is dropped.
    const PictureRegion whole = pictureRegion(*parsePictureDirective(".incspr \"a.pcx\",0"), 64, 32);
    QVERIFY(!whole.optimized);
    QCOMPARE(whole.words, 8 * 64);
}

// Names and expressions are the assembler's to evaluate: no frame is guessed, a note says why.
void TestPictureRegions::unevaluatedArguments()
{
    // X_OFF is a name left for the assembler, so the frame stays unknown without that being an
    // error.
    const PictureRegion region = pictureRegion(*parsePictureDirective(R"(#incspr(s,"a.pcx",X_OFF,0,2,2))"), 64, 32);
    QVERIFY(!region.hasRegion());
    QVERIFY(region.problem.isEmpty());
    QVERIFY(!region.note.isEmpty());
    // With no frame, no video memory is counted.
    QCOMPARE(region.words, 0);
}

QTEST_GUILESS_MAIN(TestPictureRegions)
#include "test_pictureregions.moc"
