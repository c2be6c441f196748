// PCX pictures of 256 colours and of up to 16 in planes, read as the PC Engine assembler reads
// them, and broken ones refused with a reason rather than read past their end.
#include "core/pcxreader.h"
#include "support/pcxbytes.h"

#include <QTest>

namespace {
// In each row the left half is index 0x11 and the right half 0xC0 plus the row number. The encoder
// therefore gets a run to compress, plus bytes at or above 0xC0, which PCX run-length coding reads
// as run counts and so must write as runs of their own. In a 16x8 picture, pixel (15, 7) is 0xC7.
IndexedPicture gradient(int width, int height)
{
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.indexes += char(x < width / 2 ? 0x11 : 0xC0 + y); // runs, and bytes that look like runs
    }
    // The three channels differ from entry to entry, and blue wraps through the 8-bit cast (entry
    // 40 gives 280, stored as 24), so a palette read from the wrong offset would not compare
    // equal.
    for (int i = 0; i < 256; ++i)
        picture.palette[i] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
    return picture;
}

// 16x8 gives 128 pixel bytes, the total that the cut-in-the-pixels row of refuses_data counts
// against.
QByteArray goodFile()
{
    return pcxFile(gradient(16, 8));
}
} // namespace

class TestPcxReader : public QObject
{
    Q_OBJECT

private slots:
    void readsPixelsAndPalette();
    void runsCrossRowEnds();
    void oddWidthIsMadeEven();
    void paletteAfterTheFirstMarker();
    void sixteenColoursInPlanes_data();
    void sixteenColoursInPlanes();
    void refuses_data();
    void refuses();
};

void TestPcxReader::readsPixelsAndPalette()
{
    const IndexedPicture expected = gradient(16, 8);
    const PictureReading reading = readPcx(pcxFile(expected));
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.width, 16);
    QCOMPARE(reading.picture.height, 8);
    QCOMPARE(reading.picture.indexes, expected.indexes);
    QCOMPARE(reading.picture.indexAt(15, 7), 0xC7);
    QVERIFY(reading.picture.palette == expected.palette);
}

// The assembler fills the picture as one stream: a run may go on into the next row.
void TestPcxReader::runsCrossRowEnds()
{
    // 0xFF asks for 63 copies of the next byte, 0x05. In an 8-wide picture that fills seven rows
    // and the first seven pixels of the eighth, and the literal 0x01 lands on the last pixel, 64
    // in all.
    QByteArray file = pcxHeader(8, 8) + QByteArray("\xFF\x05\x01", 3) + pcxPaletteTrailer({});
    const PictureReading reading = readPcx(file);
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.indexes, QByteArray(63, '\x05') + '\x01');
}

// A width of 9 pixels is read as 10, with the rows as long as the assembler takes them.
void TestPcxReader::oddWidthIsMadeEven()
{
    // The data holds 10 bytes a row, so a reader that kept rows of 9 would take every later row
    // from the wrong offset.
    const QByteArray pixels(10 * 8, '\x02');
    const PictureReading reading = readPcx(pcxHeader(9, 8) + pcxRuns(pixels) + pcxPaletteTrailer({}));
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.width, 10);
    QCOMPARE(reading.picture.indexes, pixels);
}

// Bytes between the pixels and the palette are skipped up to the first byte 12.
void TestPcxReader::paletteAfterTheFirstMarker()
{
    // Every entry but 1 is black, so only a palette taken from after the marker yields {10, 20,
    // 30} there.
    std::array<PaletteColour, 256> palette{};
    palette[1] = {10, 20, 30};
    const QByteArray file = pcxHeader(8, 8) + pcxRuns(QByteArray(64, '\x01')) + "\x00\x07" + pcxPaletteTrailer(palette);
    const PictureReading reading = readPcx(file);
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QVERIFY(reading.picture.palette[1] == (PaletteColour{10, 20, 30}));
}

void TestPcxReader::sixteenColoursInPlanes_data()
{
    QTest::addColumn<int>("planes");
    QTest::addColumn<int>("width");
    QTest::newRow("16 colours, four planes") << 4 << 16;
    QTest::newRow("8 colours, three planes, a width of odd bytes") << 3 << 10;
    QTest::newRow("2 colours, one plane") << 1 << 24;
}

// Each row holds one plane after another, a bit a pixel from each byte's high bit; the colours
// are in the header, the entries past them black.
void TestPcxReader::sixteenColoursInPlanes()
{
    QFETCH(int, planes);
    QFETCH(int, width);
    const int height = 8;
    // Each plane's row is rounded up to whole bytes: a width of 10 takes two bytes a plane, and
    // the six bits past pixel 9 stay zero.
    const int planeBytes = (width + 7) / 8;
    // The colour number is cut to the planes' range: with three planes, pixel (4, 1) is 13 mod 8,
    // which is 5, so its bits go into planes 0 and 2.
    const auto colourAt = [planes](int x, int y) { return (x * 3 + y) % (1 << planes); };
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < planes; ++plane) {
            for (int byte = 0; byte < planeBytes; ++byte) {
                int bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = byte * 8 + bit;
                    if (x < width && (colourAt(x, y) >> plane & 1))
                        bits |= 0x80 >> bit;
                }
                data += char(bits);
            }
        }
    }
    QByteArray file = pcxHeader(width, height);
    // Byte 3 of the PCX header holds the bits per pixel and byte 65 the plane count; the 16-entry
    // header palette starts at byte 16, three bytes an entry.
    file[3] = 1;
    file[65] = char(planes);
    for (int entry = 0; entry < 16; ++entry) {
        file[16 + 3 * entry] = char(entry * 16);
        file[17 + 3 * entry] = char(255 - entry);
        file[18 + 3 * entry] = char(entry);
    }
    file += pcxRuns(data);

    const PictureReading reading = readPcx(file);
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.width, width);
    // The count is 16 for every plane count tried, even for one plane, where only colours 0 and 1
    // occur.
    QCOMPARE(reading.picture.colours, 16);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            QCOMPARE(reading.picture.indexAt(x, y), colourAt(x, y));
    }
    const int lastColour = (1 << planes) - 1;
    QCOMPARE(reading.picture.palette[lastColour], (PaletteColour{std::uint8_t(lastColour * 16),
                                                                 std::uint8_t(255 - lastColour), std::uint8_t(lastColour)}));
    // With one plane, entry 2 is written in the header yet must read black, so only the first 1 <<
    // planes header entries are taken.
    QCOMPARE(reading.picture.palette[lastColour + 1], PaletteColour{});
}

void TestPcxReader::refuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray good = goodFile();
    // The trailer is one marker byte and 768 palette bytes, so the pixel data ends here.
    const qsizetype pixelsEnd = good.size() - 769;
    auto patched = [&](int offset, char value) {
        QByteArray file = good;
        file[offset] = value;
        return file;
    };
    auto sized = [](int width, int height) { return pcxHeader(width, height); };

    QTest::newRow("empty") << QByteArray() << "shorter than a PCX header";
    QTest::newRow("half a header") << good.left(100) << "shorter than a PCX header";
    QTest::newRow("not a PCX") << patched(0, 'B') << "Not a PCX file";
    // Refused from the header alone: nothing of 16384 x 16384 pixels is made.
    QTest::newRow("16384 x 16384") << sized(16384, 16384) << "Picture size too big, max. 16384x4096!";
    QTest::newRow("one row over the height") << sized(16, 4097) << "too big";
    QTest::newRow("an odd width made even goes over") << sized(16383 + 2, 8) << "too big";
    // The largest accepted size passes the size checks and is refused only for the pixels it
    // lacks.
    QTest::newRow("the largest, without its pixels") << sized(16384, 4096) << "too short for a picture of 16384x4096";
    QTest::newRow("7 pixels high") << sized(16, 7) << "Picture size too small, min. 8x8!";
    QByteArray reversed = good;
    putWord(reversed, 4, 20); // xmin after xmax
    QTest::newRow("xmin after xmax") << reversed << "too small";
    QTest::newRow("two bits a pixel") << patched(3, 2) << "Unsupported or invalid .PCX file format!";
    QTest::newRow("two planes of bytes") << patched(65, 2) << "Unsupported or invalid .PCX file format!";
    QByteArray fivePlanes = patched(3, 1);
    fivePlanes[65] = 5;
    QTest::newRow("five planes of bits") << fivePlanes << "Unsupported or invalid .PCX file format!";
    QByteArray planesCut = pcxHeader(16, 8);
    planesCut[3] = 1;
    planesCut[65] = 4;
    // 16 pixels wide is two bytes a plane; times four planes and eight rows that is 64 bytes, and
    // 60 literal bytes below 0xC0 fall four short.
    QTest::newRow("planes cut short") << planesCut + QByteArray(60, '\x01') << "ends after 60 of the picture's 64 bytes";
    QTest::newRow("uncompressed") << patched(2, 0) << "Unsupported .PCX file encoding scheme!";
    // Byte 128 is the first after the header, and 0xC0 sets the run flag with a count of zero.
    QTest::newRow("a run of length zero") << patched(128, char(0xC0)) << "run of length zero at byte 128";
    QTest::newRow("a run past the last pixel")
        << pcxHeader(8, 8) + QByteArray("\xFF\x01\xC2\x01", 4) + pcxPaletteTrailer({}) << "run at byte 130 goes past";
    QTest::newRow("cut in the pixels") << good.left(good.size() - 769 - 2) << "ends after 120 of the picture's 128 bytes";
    // 0xC1 at byte 130 is a run count whose value byte never comes.
    QTest::newRow("cut inside a run") << pcxHeader(8, 8) + QByteArray("\xFF\x01\xC1", 3) << "ends inside the run at byte 130";
    QTest::newRow("no palette") << good.left(pixelsEnd) << "No 256-colour palette";
    QTest::newRow("palette cut short") << good.left(good.size() - 1) << "ends inside the palette";
}

void TestPcxReader::refuses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const PictureReading reading = readPcx(file);
    QVERIFY(!reading.isValid());
    QVERIFY2(reading.error.contains(error), qPrintable(reading.error));
    // A refused file leaves no partial picture behind.
    QVERIFY(reading.picture.indexes.isEmpty());
}

QTEST_GUILESS_MAIN(TestPcxReader)
#include "test_pcxreader.moc"
