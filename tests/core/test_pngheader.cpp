// What a PNG says before its pixels, read to refuse what the assembler refuses without decoding.
#include "core/pngheader.h"

#include <QTest>

namespace {
// PNG stores its lengths and sizes with the most significant byte first.
QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The checksums are left zero: nothing here reads them.
QByteArray chunk(const char *type, const QByteArray &data)
{
    // A chunk is its data length, four type bytes, the data, then four checksum bytes.
    return bigEndian(quint32(data.size())) + type + data + QByteArray(4, '\0');
}

QByteArray headerChunk(quint32 width, quint32 height, int bitDepth = 8, int colourType = 3)
{
    // The 13 bytes of header data are width, height, bit depth, colour type, and three zero bytes
    // for compression, filter and interlace. Colour type 3 is indexed colour.
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + char(bitDepth) + char(colourType) + QByteArray(3, '\0'));
}

QByteArray png(const QByteArray &chunks)
{
    // Prefixes the eight-byte PNG signature.
    return QByteArray("\x89PNG\r\n\x1a\n") + chunks;
}

// Six bytes make two entries of three.
const QByteArray twoColours = chunk("PLTE", QByteArray("\x10\x20\x30\xff\xfe\xfd", 6));
} // namespace

class TestPngHeader : public QObject
{
    Q_OBJECT

private slots:
    void paletteAndSize();
    void refuses_data();
    void refuses();
};

void TestPngHeader::paletteAndSize()
{
    // The tEXt chunk before the palette is passed over, and the 1000 bytes of pixel data are never
    // decoded.
    const PngHeader header = readPngHeader(png(headerChunk(20, 12, 4) + chunk("tEXt", "a") + twoColours
                                              + chunk("IDAT", QByteArray(1000, 'x'))));
    QVERIFY2(header.isValid(), qPrintable(header.error));
    QCOMPARE(header.width, 20);
    QCOMPARE(header.height, 12);
    QCOMPARE(header.paletteSize, 2);
    QVERIFY(header.palette[1] == (PaletteColour{0xff, 0xfe, 0xfd}));
    // A bit depth of 4 gives 16 colours, though the palette has only 2 entries.
    QCOMPARE(header.colours(), 16);
}

void TestPngHeader::refuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray pixels = chunk("IDAT", "x");
    QTest::newRow("not a PNG") << QByteArray("GIF89a") << "Not a PNG file";
    // The signature's 8 bytes plus 12 more stop short of the 25-byte IHDR chunk.
    QTest::newRow("cut in the header") << png(headerChunk(16, 16)).left(20) << "ends inside its IHDR chunk";
    QTest::newRow("cut before the pixels") << png(headerChunk(16, 16) + twoColours) << "ends before its pixels";
    // A length of 0xFFFFFFF0 points far past the file's end and is reported as a cut chunk.
    QTest::newRow("a chunk longer than the file")
        << png(headerChunk(16, 16) + bigEndian(0xFFFFFFF0) + "PLTE") << "ends inside its PLTE chunk";
    QTest::newRow("no header first") << png(twoColours + headerChunk(16, 16)) << "does not start with its header";
    // Refused from its header: the 16384x16384 pixels are never decoded.
    QTest::newRow("16384 x 16384") << png(headerChunk(16384, 16384) + twoColours + pixels) << "too big";
    QTest::newRow("one row over the height") << png(headerChunk(16, 4097) + twoColours + pixels) << "too big";
    // A 1x1 picture is not refused for its size; the error names the missing palette instead.
    QTest::newRow("rounded up to 8 is big enough") << png(headerChunk(1, 1) + pixels) << "no palette before";
    QTest::newRow("zero wide") << png(headerChunk(0, 16) + twoColours + pixels) << "too small";
    QTest::newRow("true colour") << png(headerChunk(16, 16, 8, 2) + pixels) << "no palette";
    // 771 bytes are 257 entries of three.
    QTest::newRow("a palette of 257 colours") << png(headerChunk(16, 16) + chunk("PLTE", QByteArray(771, '\0')) + pixels)
                                              << "up to 256 colours";
}

void TestPngHeader::refuses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const PngHeader header = readPngHeader(file);
    QVERIFY(!header.isValid());
    QVERIFY2(header.error.contains(error), qPrintable(header.error));
}

QTEST_GUILESS_MAIN(TestPngHeader)
#include "test_pngheader.moc"
