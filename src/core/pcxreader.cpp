#include "core/pcxreader.h"

#include <algorithm>

namespace {
constexpr qsizetype headerSize = 128;
constexpr qsizetype headerPaletteOffset = 16; // 16 colours of 3 bytes, for pictures in planes
constexpr int maxPlanes = 4;
constexpr qsizetype paletteSize = 768;
constexpr char paletteMarker = 12;
constexpr qsizetype maxRun = 63;

int word(QByteArrayView bytes, qsizetype offset)
{
    return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

PictureReading failure(const QString &error)
{
    PictureReading reading;
    reading.error = error;
    return reading;
}

// Fills `data` from the runs that start at `offset`; returns the offset after the last one. A run
// of length zero or one that goes past the data's end would make the assembler write outside
// its buffer, so both are refused rather than read some way.
qsizetype decodeRuns(QByteArrayView bytes, qsizetype offset, QByteArray &data, QString &error)
{
    char *pixel = data.data();
    const qsizetype total = data.size();
    qsizetype filled = 0;
    while (filled < total) {
        if (offset >= bytes.size()) {
            error = QStringLiteral("The file ends after %1 of the picture's %2 bytes").arg(filled).arg(total);
            return -1;
        }
        const auto code = static_cast<unsigned char>(bytes[offset]);
        qsizetype count = 1;
        if ((code & 0xC0) == 0xC0) {
            count = code & 0x3F;
            if (count == 0) {
                error = QStringLiteral("A run of length zero at byte %1").arg(offset);
                return -1;
            }
            if (++offset >= bytes.size()) {
                error = QStringLiteral("The file ends inside the run at byte %1").arg(offset - 1);
                return -1;
            }
            if (filled + count > total) {
                error = QStringLiteral("The run at byte %1 goes past the picture's last byte").arg(offset - 1);
                return -1;
            }
        }
        std::fill_n(pixel + filled, count, bytes[offset]);
        filled += count;
        ++offset;
    }
    return offset;
}

// One row after another, each of its planes after another, each plane a bit a pixel in bytes of
// 8 pixels from the high bit: plane p gives bit p of a pixel's colour.
QByteArray chunkyFromPlanes(const QByteArray &planar, int width, int height, int planes)
{
    const qsizetype planeBytes = (width + 7) / 8;
    QByteArray indexes(qsizetype(width) * height, '\0');
    for (int y = 0; y < height; ++y) {
        const char *row = planar.constData() + qsizetype(y) * planes * planeBytes;
        char *pixel = indexes.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            int colour = 0;
            for (int plane = 0; plane < planes; ++plane) {
                const auto bits = static_cast<unsigned char>(row[plane * planeBytes + x / 8]);
                colour |= ((bits >> (7 - x % 8)) & 1) << plane;
            }
            pixel[x] = char(colour);
        }
    }
    return indexes;
}

PaletteColour colourAt(QByteArrayView bytes, qsizetype offset)
{
    return {static_cast<std::uint8_t>(bytes[offset]), static_cast<std::uint8_t>(bytes[offset + 1]),
            static_cast<std::uint8_t>(bytes[offset + 2])};
}
} // namespace

PictureReading readPcx(QByteArrayView bytes)
{
    if (bytes.size() < headerSize)
        return failure(QStringLiteral("The file is shorter than a PCX header"));
    if (bytes[0] != 0x0A)
        return failure(QStringLiteral("Not a PCX file"));

    // Sizes are computed as the assembler computes them, which makes an odd width even.
    int width = word(bytes, 8) - word(bytes, 4) + 1;
    const int height = word(bytes, 10) - word(bytes, 6) + 1;
    if (width & 1)
        ++width;
    if (width > IndexedPicture::maxWidth || height > IndexedPicture::maxHeight)
        return failure(QStringLiteral("Picture size too big, max. 16384x4096!"));
    if (width < IndexedPicture::minSize || height < IndexedPicture::minSize)
        return failure(QStringLiteral("Picture size too small, min. 8x8!"));

    const int encoding = bytes[2];
    const int bitsPerPixel = bytes[3];
    const int planes = bytes[65];
    // 256 colours in one plane of bytes, or up to 16 in up to four planes of bits.
    const bool inPlanes = bitsPerPixel == 1 && planes >= 1 && planes <= maxPlanes;
    if (!inPlanes && (bitsPerPixel != 8 || planes != 1))
        return failure(QStringLiteral("Unsupported or invalid .PCX file format!"));
    // An uncompressed picture leaves the assembler with the palette of the picture before it.
    if (encoding != 1)
        return failure(QStringLiteral("Unsupported .PCX file encoding scheme!"));

    // Each run holds at most 63 bytes in two: a file too short for the data it declares is
    // refused before a buffer of that size is made. A row of planes takes a byte for each 8
    // pixels of each plane, whatever the header's bytes per line say, as the assembler reads it.
    const qsizetype dataBytes =
        inPlanes ? qsizetype(height) * planes * ((width + 7) / 8) : qsizetype(width) * height;
    const qsizetype fewestBytes = 2 * (dataBytes / maxRun) + (dataBytes % maxRun != 0 ? 1 : 0);
    if (bytes.size() - headerSize < fewestBytes)
        return failure(QStringLiteral("The file is too short for a picture of %1x%2 pixels").arg(width).arg(height));

    PictureReading reading;
    IndexedPicture &picture = reading.picture;
    picture.width = width;
    picture.height = height;
    QByteArray data(dataBytes, Qt::Uninitialized);
    const qsizetype end = decodeRuns(bytes, headerSize, data, reading.error);
    if (end < 0)
        return failure(reading.error);
    if (inPlanes) {
        // The colours are in the header; the entries past the planes' reach stay black.
        picture.indexes = chunkyFromPlanes(data, width, height, planes);
        picture.colours = 16;
        for (int i = 0; i < (1 << planes); ++i)
            picture.palette[i] = colourAt(bytes, headerPaletteOffset + 3 * i);
        return reading;
    }
    picture.indexes = data;

    const qsizetype marker = bytes.indexOf(paletteMarker, end);
    if (marker < 0)
        return failure(QStringLiteral("No 256-colour palette after the pixels"));
    if (bytes.size() - marker - 1 < paletteSize)
        return failure(QStringLiteral("The file ends inside the palette"));
    for (int i = 0; i < 256; ++i)
        picture.palette[i] = colourAt(bytes, marker + 1 + 3 * i);
    return reading;
}
