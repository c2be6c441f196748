/*
 * Checks how pictures named by directive lines such as #incspr, #incpal, #incchr and .incchr are
 * read. pictureOfLine turns one source line into a PictureLine whose problems are compared as
 * text. readPictureFile decodes a file into palette indexes and colours, or into an error.
 * PictureFiles::locate resolves a name against the source folder and the include folders, and a
 * PictureFiles object reuses a reading until its file changes. Most cases read fixtures from the
 * pictures folder; the others build their files in temporary folders, including hand-made PNG
 * chunks and FIFOs, devices and folders named as pictures.
 */
#include "support/fixtures.h"
#include "support/specialfiles.h"
#include "graphics/documentpictures.h"
#include "graphics/picturefiles.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The pictures behind directive lines, read from real files and checked as the editor notes them.
class TestPictureFiles : public QObject
{
    Q_OBJECT

private slots:
    void problemsOfFixtures_data();
    void problemsOfFixtures();
    void palettePngKeepsItsIndexes();
    void filesThatAreNoPictures_data();
    void filesThatAreNoPictures();
    void hugePngIsRefusedFromItsHeader();
    void pathsAsTheAssemblerReadsThem();
    void readsAgainOnlyWhenTheFileChanged();
};

namespace {
// Gives one problem per line, each prefixed "E: " for an error and "W: " for anything else, so a
// line without problems gives the empty string the clean rows expect.
QString problemsText(const PictureLine &line)
{
    QStringList said;
    for (const auto &[severity, message] : line.use.problems)
        said << (severity == Severity::Error ? QStringLiteral("E: ") : QStringLiteral("W: ")) + message;
    return said.join(u'\n');
}

// A fresh PictureFiles for each call means no cached reading carries over from one data row to the
// next; a text that yields no picture gives a default PictureLine rather than touching an empty
// optional.
PictureLine checkedLine(const QString &text, const QString &folder)
{
    PictureFiles files;
    const std::optional<PictureLine> line = pictureOfLine(text, 1, {folder, {}}, files);
    return line.value_or(PictureLine());
}

// Computes the CRC-32 that PNG stores after each chunk, one bit at a time; `0u - (crc & 1u)` is
// all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only on a set
// bit.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds a chunk as a big-endian length of the data alone, then the type and the data, then the
// CRC taken over type and data together; pngChunk("IEND", {}) gives 12 bytes.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32Of(typed), crc.data());
    return chunk + typed + crc;
}
} // namespace

void TestPictureFiles::problemsOfFixtures_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("problems");

    // The whole sheet, and characters cut from the same pixels, give this same warning; the sprite
    // at x 16 gives none, so the stray pixels lie outside it.
    const QString strayPixels = QStringLiteral("W: The unit at (0, 0) uses palette 0, but pixels (5, 3), (6, 3) use another");
    QTest::newRow("a sprite with pixels of another palette") << R"(#incspr(s,"mixed.pcx"))" << strayPixels;
    QTest::newRow("the clean sprite beside it") << R"(#incspr(s,"mixed.pcx",16,0,1,1))" << "";
    QTest::newRow("characters cut from the same pixels") << R"(  .incchr "mixed.pcx",0,0,1,1)" << strayPixels;
    // The sheet holds the one sprite at x 16 but not a second one after it, so two sprites wide is
    // out of range.
    QTest::newRow("a region one sprite off the sheet")
        << R"(#incspr(s,"mixed.pcx",16,0,2,1))" << "E: Coordinates out of range!";
    // A width of zero sprites leaves nothing to cut, which is reported as too small rather than as
    // out of range.
    QTest::newRow("a region of nothing left")
        << R"(#incspr(s,"mixed.pcx",32,0,0,1))" << "E: Picture size too small, min. 16x16!";
    const QString merged = QStringLiteral("W: Colours 1 and 2 of palette 0 become the same colour on the console");
    QTest::newRow("colours the console cannot tell apart") << R"(#incpal(p,"merged.bmp",0))" << merged;
    QTest::newRow("sprites drawn with them") << R"(#incspr(s,"merged.bmp"))" << merged;
    QTest::newRow("a picture without a palette")
        << R"(#incchr(c,"truecolour.png"))" << "E: The PNG has no palette: the assembler takes only pictures with one";
    QTest::newRow("a PNG cut short") << R"(#incchr(c,"cut.png"))" << "E: The file ends inside its IDAT chunk";
    QTest::newRow("a PNG with damaged pixels")
        << R"(#incchr(c,"damaged.png"))" << "E: The PNG's pixels cannot be read: the file is damaged or cut short";
    QTest::newRow("no such picture") << R"(#incspr(s,"gone.pcx"))"
                                     << "E: The picture " + fixture("pictures/gone.pcx") + " does not exist";
    // An argument that is an expression is not evaluated here, so no region is checked and no
    // problem is raised.
    QTest::newRow("arguments that are expressions") << R"(#incspr(s,"mixed.pcx",SHIP_X,0,1,1))" << "";
}

void TestPictureFiles::problemsOfFixtures()
{
    QFETCH(QString, line);
    const PictureLine checked = checkedLine(line, fixture(QStringLiteral("pictures")));
    QCOMPARE(checked.line, 1);
    QTEST(problemsText(checked), "problems");
    // With an expression among the arguments the region is left unset and a note explains why, but
    // the picture is still read.
    if (line.contains(u"SHIP_X")) {
        QVERIFY(!checked.use.region.hasRegion());
        QVERIFY(!checked.use.region.note.isEmpty());
        QVERIFY(checked.reading->isValid()); // the picture is still shown, without a frame
    }
}

void TestPictureFiles::palettePngKeepsItsIndexes()
{
    QTemporaryDir folder;
    // A 24x8 sheet with 32 colours, each pixel's index being (x + 3y) mod 32; for example pixel
    // (5, 2) holds 11.
    QImage drawn(24, 8, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int entry = 0; entry < 32; ++entry)
        colours << qRgb(entry * 8, 255 - entry * 8, entry % 2 ? 255 : 0);
    drawn.setColorTable(colours);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            drawn.setPixel(x, y, uint((x + 3 * y) % 32));
    }
    const QString path = folder.filePath(QStringLiteral("sheet.png"));
    QVERIFY(drawn.save(path, "PNG"));

    // Each index must come back as written, not remapped to some other entry of an equal or
    // similar colour.
    const PictureReading reading = readPictureFile(path);
    QVERIFY2(reading.isValid(), qPrintable(reading.error));
    QCOMPARE(reading.picture.width, 24);
    QCOMPARE(reading.picture.height, 8);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            QCOMPARE(reading.picture.indexAt(x, y), drawn.pixelIndex(x, y));
    }
    // Entry 17 was made as red 17 * 8 = 136 and, being odd, blue 255.
    QCOMPARE(reading.picture.palette[17].red, std::uint8_t(17 * 8));
    QCOMPARE(reading.picture.palette[17].blue, std::uint8_t(255));
}

void TestPictureFiles::filesThatAreNoPictures_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("error");
    // A FIFO with no writer would block on open, and one with a writer could be read without end,
    // so neither may be opened as a file.
    QTest::newRow("a FIFO") << FileKind::FifoAlone << "is not a picture file";
    QTest::newRow("a FIFO with a writer") << FileKind::FifoWithWriter << "is not a picture file";
    QTest::newRow("a device") << FileKind::CharDevice << "is not a picture file";
    QTest::newRow("a folder") << FileKind::Folder << "is not a picture file";
}

// Named as a picture, none is opened in a way that could wait or read for ever.
void TestPictureFiles::filesThatAreNoPictures()
{
    QFETCH(FileKind, kind);
    QTemporaryDir folder;
    SpecialFiles special;
    const QString path = special.make(kind, folder.filePath(QStringLiteral("picture.pcx")));
    QVERIFY(!path.isEmpty());
    const PictureReading reading = readPictureFile(path);
    QVERIFY(!reading.isValid());
    // The error begins with the path and one separating character, so mid() leaves only the
    // reason.
    QVERIFY2(reading.error.contains(QStringLiteral("%1").arg(path)), qPrintable(reading.error));
    QTEST(reading.error.mid(path.size() + 1), "error");
}

// Over the assembler's own limit: refused from its first bytes, never decoded.
void TestPictureFiles::hugePngIsRefusedFromItsHeader()
{
    QTemporaryDir folder;
    // IHDR holds width and height as big-endian 16384 each, then bit depth 8 and colour type 3, a
    // palette picture; the remaining fields stay zero.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(16384, header.data());
    qToBigEndian<quint32>(16384, header.data() + 4);
    header[8] = 8;
    header[9] = 3;
    // One row only: a filter byte plus 16384 pixel bytes, a tiny fraction of what the header
    // promises, so decoding it could not succeed.
    QByteArray rows = QByteArray(16384 + 1, '\0');
    // qCompress puts a four-byte length before the zlib stream, and mid(4) strips it so IDAT holds
    // the stream alone; the palette is 48 bytes, 16 entries of three.
    const QByteArray file = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                            pngChunk("PLTE", QByteArray(48, '\x40')) + pngChunk("IDAT", qCompress(rows).mid(4)) +
                            pngChunk("IEND", {});
    const QString path = folder.filePath(QStringLiteral("huge.png"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();

    const PictureReading reading = readPictureFile(path);
    QVERIFY(!reading.isValid());
    // The error must name the oversized dimension.
    QVERIFY2(reading.error.contains(u"16384"), qPrintable(reading.error));
}

// Relative to the source's folder, then the include folders; `..` resolved so that the place
// shows for what it is, also outside the project.
void TestPictureFiles::pathsAsTheAssemblerReadsThem()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("game/src")) && QDir(root.path()).mkpath(QStringLiteral("art")) &&
            QDir(root.path()).mkpath(QStringLiteral("include")));
    const QString source = root.filePath(QStringLiteral("game/src"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("pictures/mixed.pcx")), root.filePath(QStringLiteral("art/ship.pcx"))));
    QVERIFY(QFile::copy(fixture(QStringLiteral("pictures/mixed.pcx")), root.filePath(QStringLiteral("include/font.pcx"))));

    // `..` is resolved, giving root/art/ship.pcx rather than a path that still contains
    // game/src/../..
    QCOMPARE(PictureFiles::locate(QStringLiteral("../../art/ship.pcx"), source, {}), root.filePath(QStringLiteral("art/ship.pcx")));
    // Not beside the source, so the include folder is tried next.
    QCOMPARE(PictureFiles::locate(QStringLiteral("font.pcx"), source, {root.filePath(QStringLiteral("include"))}),
             root.filePath(QStringLiteral("include/font.pcx")));
    // Found nowhere, the name is placed in the source's folder, so any error names the first place
    // searched.
    QCOMPARE(PictureFiles::locate(QStringLiteral("gone.pcx"), source, {root.filePath(QStringLiteral("include"))}),
             root.filePath(QStringLiteral("game/src/gone.pcx")));
}

void TestPictureFiles::readsAgainOnlyWhenTheFileChanged()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.pcx"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("pictures/mixed.pcx")), path));
    PictureFiles files;
    const PictureFiles::Reading first = files.read(path);
    QVERIFY(first->isValid());
    // An unchanged file gives back the very same reading, not a new one.
    QCOMPARE(files.read(path), first);

    QFile::remove(path);
    // After the file is removed a new reading is made, and it is not valid; putting the file back
    // makes the next reading valid again.
    QVERIFY(files.read(path) != first);
    QVERIFY(!files.read(path)->isValid());
    QVERIFY(QFile::copy(fixture(QStringLiteral("pictures/mixed.pcx")), path));
    QVERIFY(files.read(path)->isValid());
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "test_picturefiles.moc"
