/*
 * Checks a BMP file against what the assembler reads right and turns it into an IndexedPicture:
 * its size, its palette and one index byte a pixel, top row first. readBmp returns a reading
 * holding only an error message for any file the assembler would misread: a header other than the
 * 40-byte one, sides out of range or not multiples of 8, other than 4 or 8 bits a pixel,
 * compression, an uncounted palette, 4-bit pixels away from the palette's end, or a file too
 * short. Only after all these checks does it copy the palette and unpack the rows.
 */
#include "core/bmpreader.h"

namespace {
constexpr qsizetype fileHeaderSize = 14;
constexpr qsizetype infoHeaderSize = 40;
// 14 + 40 = 54 bytes; the palette starts straight after them.
constexpr qsizetype headersSize = fileHeaderSize + infoHeaderSize;

quint32 value32(QByteArrayView bytes, qsizetype offset)
{
    // Little-endian: the bytes 28 00 00 00 give 40.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

quint16 value16(QByteArrayView bytes, qsizetype offset)
{
    return quint16(static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

PictureReading failure(const QString &error)
{
    PictureReading reading;
    reading.error = error;
    return reading;
}
} // namespace

PictureReading readBmp(QByteArrayView bytes)
{
    if (bytes.size() < headersSize)
        return failure(QStringLiteral("The file is shorter than a BMP header"));
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return failure(QStringLiteral("Not a BMP file"));
    // Offsets follow the BMP layout: 10 holds the pixels' offset, 14 the info header's size, 18
    // the width, 22 the height, 28 the bits a pixel, 30 the compression and 46 the colours used.
    if (value32(bytes, 14) != infoHeaderSize)
        return failure(QStringLiteral("The BMP header is not the 40-byte one the assembler reads"));
    // Stored unsigned as the assembler stores them: a top-down picture's negative height is huge.
    const quint32 width = value32(bytes, 18);
    const quint32 height = value32(bytes, 22);
    if (width > quint32(IndexedPicture::maxWidth) || height > quint32(IndexedPicture::maxHeight))
        return failure(QStringLiteral("Picture size too big, max. 16384x4096!"));
    if (width < quint32(IndexedPicture::minSize) || height < quint32(IndexedPicture::minSize))
        return failure(QStringLiteral("Picture size too small, min. 8x8!"));
    if (width % 8 != 0 || height % 8 != 0)
        return failure(QStringLiteral("The assembler reads a BMP right only when its sides are multiples of 8"));
    const int bitsPerPixel = value16(bytes, 28);
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        return failure(QStringLiteral("Only BMP pictures of 4 or 8 bits a pixel are read here"));
    if (value32(bytes, 30) != 0)
        return failure(QStringLiteral("The assembler reads no compressed BMP"));
    const quint32 colours = value32(bytes, 46);
    // With 4 bits a pixel 1 to 16 colours pass, with 8 bits 1 to 256.
    if (colours == 0 || colours > (1u << bitsPerPixel))
        return failure(QStringLiteral("The BMP does not count its palette's colours: the assembler would read a black palette"));
    // The assembler goes to the 8-bit pixels where the header says, but reads 4-bit ones straight
    // after the palette.
    const qsizetype pixelsOffset = value32(bytes, 10);
    // Example: 16 colours put the pixels at 54 + 64 = 118.
    if (bitsPerPixel == 4 && pixelsOffset != headersSize + 4 * qsizetype(colours))
        return failure(QStringLiteral("The BMP's pixels do not follow its palette: the assembler would read them skewed"));
    // Sides that are multiples of 8 make every row a multiple of 4 bytes (8 pixels at 4 bits are 4
    // bytes), the row size BMP needs.
    const qsizetype rowBytes = qsizetype(width) * bitsPerPixel / 8;
    // Both the last row and the whole palette must lie inside the file; the slices and reads below
    // rely on this.
    if (bytes.size() < pixelsOffset + rowBytes * height || bytes.size() < headersSize + 4 * qsizetype(colours))
        return failure(QStringLiteral("The file ends inside the pixels"));

    PictureReading reading;
    IndexedPicture &picture = reading.picture;
    picture.width = int(width);
    picture.height = int(height);
    for (quint32 i = 0; i < colours; ++i) {
        const qsizetype entry = headersSize + 4 * qsizetype(i);
        // Each entry is stored blue, green, red and a spare byte, so bytes 2, 1 and 0 are taken.
        picture.palette[i] = {static_cast<std::uint8_t>(bytes[entry + 2]), static_cast<std::uint8_t>(bytes[entry + 1]),
                              static_cast<std::uint8_t>(bytes[entry])};
    }
    // Rows are stored from the bottom up; with sides of multiples of 8 they need no padding.
    picture.indexes.reserve(qsizetype(width) * height);
    // The last stored row is the picture's top one, so the indexes come out top row first.
    for (qsizetype row = height - 1; row >= 0; --row) {
        const QByteArrayView stored = bytes.sliced(pixelsOffset + row * rowBytes, rowBytes);
        if (bitsPerPixel == 8) {
            picture.indexes += stored;
            continue;
        }
        // Each byte holds two pixels, the left one in the high nibble: 0x3A gives 3, then 10.
        for (const char pair : stored) {
            picture.indexes += char(static_cast<unsigned char>(pair) >> 4);
            picture.indexes += char(pair & 0x0F);
        }
    }
    return reading;
}
