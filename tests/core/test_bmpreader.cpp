// Uncompressed 4 and 8-bit BMP pictures read as the assembler reads them, and the layouts it
// would read skewed or without a palette refused with the reason.
#include "core/bmpreader.h"

#include <QTest>

namespace {
// Writes value little-endian into four bytes at offset, overwriting bytes already there.
void put32(QByteArray &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// A BMP whose rows are given top row first; `gap` bytes between the palette and the pixels.
QByteArray bmp(int width, int bits, const QList<QByteArray> &rowsFromTop, int colours, int gap = 0)
{
    // 54 bytes hold the 14-byte file header and the 40-byte info header.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The pixel data offset: headers, 4 bytes per palette entry, then the gap.
    put32(bytes, 10, quint32(54 + 4 * colours + gap));
    put32(bytes, 14, 40);
    put32(bytes, 18, quint32(width));
    // A positive height is the row count, meaning rows are stored bottom row first.
    put32(bytes, 22, quint32(rowsFromTop.size()));
    bytes[26] = 1;
    bytes[28] = char(bits);
    put32(bytes, 46, quint32(colours));
    for (int i = 0; i < colours; ++i) {
        // Entry i is blue i, green 2i, red 3i, so palette[5] reads back as RGB {15, 10, 5}.
        const char entry[] = {char(i), char(i * 2), char(i * 3), '\0'}; // blue, green, red, unused
        bytes += QByteArrayView(entry, 4);
    }
    // The gap is filled with 0x7F rather than zero, so reading it as pixels would show.
    bytes += QByteArray(gap, '\x7F');
    // Rows are appended bottom row first, as a positive height requires.
    for (qsizetype row = rowsFromTop.size() - 1; row >= 0; --row)
        bytes += rowsFromTop[row];
    return bytes;
}

// Row r is filled with byte r + 1, so the top row's indexes are 1 and the eighth row's are 8 (at 8
// bits).
QList<QByteArray> rows(int count, int rowBytes)
{
    QList<QByteArray> list;
    for (int row = 0; row < count; ++row)
        list << QByteArray(rowBytes, char(row + 1));
    return list;
}
} // namespace

class TestBmpReader : public QObject
{
    Q_OBJECT

private slots:
    void eightBits();
    void fourBits();
    void refuses_data();
    void refuses();
};

void TestBmpReader::eightBits()
{
    // Pixels where the header says, past a gap: rows come out top first, the palette as RGB.
    const PictureReading reading = readBmp(bmp(8, 8, rows(8, 8), 256, 6));
    // A 6-byte gap with 8-bit pixels must be skipped by following the header's offset.
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.width, 8);
    QCOMPARE(reading.picture.height, 8);
    QCOMPARE(reading.picture.indexAt(0, 0), 1);
    QCOMPARE(reading.picture.indexAt(7, 7), 8);
    QVERIFY(reading.picture.palette[5] == (PaletteColour{15, 10, 5}));
}

void TestBmpReader::fourBits()
{
    // Eight 4-bit pixels take 4 bytes per row.
    QList<QByteArray> pairs = rows(8, 4);
    pairs[0] = QByteArray("\x12\x34\x56\x78");
    const PictureReading reading = readBmp(bmp(8, 4, pairs, 16));
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    // High nibble first: bytes 12 34 56 78 give indexes 1 through 8.
    QCOMPARE(reading.picture.indexes.left(8), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    // Row 7 is filled with 0x08, whose nibbles 0 and 8 make pixel 1 index 8.
    QCOMPARE(reading.picture.indexAt(1, 7), 0x08);
    // Entries past the 16 colours the file lists are default-constructed.
    QVERIFY(reading.picture.palette[16] == PaletteColour{});
}

void TestBmpReader::refuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray good = bmp(8, 8, rows(8, 8), 256);
    // Each case is the good file with one 32-bit field overwritten.
    auto patched = [&](int offset, quint32 value) {
        QByteArray file = good;
        put32(file, offset, value);
        return file;
    };
    QTest::newRow("half a header") << good.left(40) << "shorter than a BMP header";
    QTest::newRow("not a BMP") << QByteArray("PK").append(good.mid(2)) << "Not a BMP file";
    QTest::newRow("a larger header") << patched(14, 108) << "not the 40-byte one";
    // Height -8 marks top-down rows; read as unsigned it is huge, so the expected text is the size
    // limit.
    QTest::newRow("top-down rows") << patched(22, quint32(-8)) << "Picture size too big, max. 16384x4096!";
    QTest::newRow("one row over the height") << patched(22, 4097) << "too big";
    QTest::newRow("too narrow") << patched(18, 4) << "Picture size too small, min. 8x8!";
    QTest::newRow("a side that is no multiple of 8") << patched(18, 12) << "multiples of 8";
    QTest::newRow("24 bits a pixel") << patched(28, 24) << "4 or 8 bits";
    // Offset 30 is the compression field; 1 is run-length encoding.
    QTest::newRow("run-length encoded") << patched(30, 1) << "no compressed BMP";
    // A colour count of 0 would leave no palette entries.
    QTest::newRow("colours not counted") << patched(46, 0) << "black palette";
    // At 4 bits a gap before the pixels is refused as skewed, while at 8 bits it is followed.
    QTest::newRow("4 bits, a gap before the pixels") << bmp(8, 4, rows(8, 4), 16, 4) << "skewed";
    QTest::newRow("cut in the pixels") << good.left(good.size() - 1) << "ends inside the pixels";
    // An offset near 2^32 must be refused, not wrapped around to a small position.
    QTest::newRow("pixels said to be past the end") << patched(10, 0xFFFFFFF0) << "ends inside the pixels";
}

void TestBmpReader::refuses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const PictureReading reading = readBmp(file);
    QVERIFY(!reading.isValid());
    // The error is matched as a substring, so each row names only a telling part.
    QVERIFY2(reading.error.contains(error), qPrintable(reading.error));
}

QTEST_GUILESS_MAIN(TestBmpReader)
#include "test_bmpreader.moc"
