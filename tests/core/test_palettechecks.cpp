// The console draws a sprite or tile with one palette of 16 colours, 3 bits a channel: the
// pixels that ask for another palette and the colours that rounding merges, found in the picture.
#include "core/palettechecks.h"
#include "core/pcxreader.h"
#include "support/pcxbytes.h"

#include <QTest>

namespace {
// A 32x16 sheet of two sprites read back from a PCX file. The left one is palette 1 with
// transparent pixels of index 0x20 (colour 0 of palette 2), which take no palette; the right one
// is palette 1 but for two pixels of palette 3 and one of palette 2.
IndexedPicture sheet()
{
    IndexedPicture picture;
    picture.width = 32;
    picture.height = 16;
    picture.indexes = QByteArray(32 * 16, '\x11');
    for (int y = 0; y < 16; y += 3)
        picture.indexes[y * 32 + 5] = '\x20';
    picture.indexes[2 * 32 + 20] = '\x35';
    picture.indexes[9 * 32 + 31] = '\x3F';
    picture.indexes[15 * 32 + 16] = '\x21';
    picture.palette[0x11] = {0x20, 0x00, 0x00};
    picture.palette[0x12] = {0x3F, 0x10, 0x1F}; // the same console colour as 0x11
    picture.palette[0x13] = {0x20, 0x00, 0x00}; // the same as 0x11 in the picture already
    picture.palette[0x14] = {0x40, 0x00, 0x00};
    picture.palette[0x30] = {0xFF, 0xFF, 0xFF}; // entry 0: transparent, never compared
    picture.palette[0x35] = {0xE0, 0xE0, 0xE0};
    picture.palette[0x3F] = {0xFF, 0xFF, 0xFF};
    const PictureReading reading = readPcx(pcxFile(picture));
    if (!reading.isValid())
        qFatal("%s", qPrintable(reading.error));
    return reading.picture;
}

PictureRegion sprites(int x, int columns)
{
    return pictureRegion(PictureDirectiveLine{PictureDirective::Sprites, {}, QStringLiteral("a.pcx"),
                                              {QString::number(x), QStringLiteral("0"), QString::number(columns),
                                               QStringLiteral("1")}},
                         32, 16);
}
} // namespace

class TestPaletteChecks : public QObject
{
    Q_OBJECT

private slots:
    void consoleColours_data();
    void consoleColours();
    void palettesOfARegion();
    void mixedPalettes();
    void mixedPalettesOfCharacters();
    void mergedColoursOfUsedPalettes();
};

void TestPaletteChecks::consoleColours_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("colour");

    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("white") << 255 << 255 << 255 << 0x1FF;
    QTest::newRow("green is the high bits") << 0 << 0xE0 << 0 << 0x1C0;
    QTest::newRow("red the middle") << 0xE0 << 0 << 0 << 0x038;
    QTest::newRow("blue the low") << 0 << 0 << 0xE0 << 0x007;
    // Dropped, not rounded: 0x1F is still 0, 0x3F is 1.
    QTest::newRow("just under a step") << 0x1F << 0x3F << 0xDF << ((1 << 6) | 6);
}

void TestPaletteChecks::consoleColours()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QTEST(consoleColour({std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue)}), "colour");
}

void TestPaletteChecks::palettesOfARegion()
{
    const IndexedPicture picture = sheet();
    QCOMPARE(palettesUsed(picture, sprites(0, 1)), (QList<int>{1}));
    QCOMPARE(palettesUsed(picture, sprites(0, 2)), (QList<int>{1, 2, 3}));
    QCOMPARE(palettesUsed(picture, pictureRegion(*parsePictureDirective(".incspr \"a.pcx\",0,0,3,1"), 32, 16)),
             QList<int>());
}

void TestPaletteChecks::mixedPalettes()
{
    const IndexedPicture picture = sheet();
    QVERIFY(mixedPaletteUnits(picture, sprites(0, 1)).isEmpty());
    const QList<MixedPaletteUnit> mixed = mixedPaletteUnits(picture, sprites(0, 2));
    QCOMPARE(mixed.size(), 1);
    QCOMPARE(mixed[0].origin, QPoint(16, 0));
    QCOMPARE(mixed[0].palette, 1);
    QCOMPARE(mixed[0].strayPixels, (QList<QPoint>{{20, 2}, {31, 9}, {16, 15}}));
    QCOMPARE(describe(mixed[0]),
             QStringLiteral("The unit at (16, 0) uses palette 1, but pixels (20, 2), (31, 9), (16, 15) use another"));
}

// Cut into 8x8 characters, the same pixels fall into three characters of their own.
void TestPaletteChecks::mixedPalettesOfCharacters()
{
    const IndexedPicture picture = sheet();
    const PictureRegion characters = pictureRegion(*parsePictureDirective(".incchr \"a.pcx\""), 32, 16);
    QList<QPoint> origins;
    for (const MixedPaletteUnit &unit : mixedPaletteUnits(picture, characters))
        origins << unit.origin;
    QCOMPARE(origins, (QList<QPoint>{{16, 0}, {16, 8}, {24, 8}}));
}

// Entries 1 and 3 of palette 1 are one colour in the picture already: only what rounding merges
// is reported. Entry 0 of palette 3 would merge with its entry 5, but draws nothing.
void TestPaletteChecks::mergedColoursOfUsedPalettes()
{
    const IndexedPicture picture = sheet();
    QList<QList<int>> merged;
    for (const MergedColours &colours : mergedColours(picture, {1, 3}))
        merged << QList<int>{colours.palette, colours.first, colours.second};
    QCOMPARE(merged, (QList<QList<int>>{{1, 1, 2}, {1, 2, 3}, {3, 5, 15}}));
    QCOMPARE(mergedColours(picture, {3}).size(), 1);
    QCOMPARE(describe(mergedColours(picture, {1}).first()),
             QStringLiteral("Colours 1 and 2 of palette 1 become the same colour on the console"));
}

QTEST_GUILESS_MAIN(TestPaletteChecks)
#include "test_palettechecks.moc"
