#include "core/pcxreader.h"

#include <algorithm>

namespace {
constexpr qsizetype headerSize = 128;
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

// Fills the picture from the runs that start at `offset`; returns the offset after the last one.
// A run of length zero or one that goes past the last pixel would make the assembler write
// outside its buffer, so both are refused rather than read some way.
qsizetype decodeRuns(QByteArrayView bytes, qsizetype offset, QByteArray &indexes, QString &error)
{
    char *pixel = indexes.data();
    const qsizetype total = indexes.size();
    qsizetype filled = 0;
    while (filled < total) {
        if (offset >= bytes.size()) {
            error = QStringLiteral("The file ends after %1 of the picture's %2 pixels").arg(filled).arg(total);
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
                error = QStringLiteral("The run at byte %1 goes past the picture's last pixel").arg(offset - 1);
                return -1;
            }
        }
        std::fill_n(pixel + filled, count, bytes[offset]);
        filled += count;
        ++offset;
    }
    return offset;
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
    if (bitsPerPixel != 8 || planes != 1)
        return failure(QStringLiteral("Only 256-colour PCX pictures (8 bits, one plane) are read here"));
    // An uncompressed picture leaves the assembler with the palette of the picture before it.
    if (encoding != 1)
        return failure(QStringLiteral("Unsupported .PCX file encoding scheme!"));

    // Each run holds at most 63 pixels in two bytes: a file too short for the pixels it declares
    // is refused before a buffer of that size is made.
    const qsizetype pixels = qsizetype(width) * height;
    const qsizetype fewestBytes = 2 * (pixels / maxRun) + (pixels % maxRun != 0 ? 1 : 0);
    if (bytes.size() - headerSize < fewestBytes)
        return failure(QStringLiteral("The file is too short for a picture of %1x%2 pixels").arg(width).arg(height));

    PictureReading reading;
    IndexedPicture &picture = reading.picture;
    picture.width = width;
    picture.height = height;
    picture.indexes = QByteArray(pixels, Qt::Uninitialized);
    const qsizetype end = decodeRuns(bytes, headerSize, picture.indexes, reading.error);
    if (end < 0)
        return failure(reading.error);

    const qsizetype marker = bytes.indexOf(paletteMarker, end);
    if (marker < 0)
        return failure(QStringLiteral("No 256-colour palette after the pixels"));
    if (bytes.size() - marker - 1 < paletteSize)
        return failure(QStringLiteral("The file ends inside the palette"));
    for (int i = 0; i < 256; ++i) {
        const qsizetype entry = marker + 1 + 3 * i;
        picture.palette[i] = {static_cast<std::uint8_t>(bytes[entry]), static_cast<std::uint8_t>(bytes[entry + 1]),
                              static_cast<std::uint8_t>(bytes[entry + 2])};
    }
    return reading;
}
