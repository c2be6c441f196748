/*
 * Reads a PNG's chunks up to its pixels and decompresses nothing: the signature, then IHDR for
 * size, bit depth and colour type, then PLTE for the palette, stopping at the first IDAT or IEND.
 * Each refusal returns a header that carries only an error message, so a caller tests isValid
 * before trusting any other field.
 */
#include "core/pngheader.h"

namespace {
constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n");
constexpr int paletteColourType = 3;

// Four bytes at offset as one big-endian number, PNG's byte order: bytes 00 00 01 00 give 256. The
// caller must make sure the four bytes are there.
quint32 bigEndian32(QByteArrayView bytes, qsizetype offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

PngHeader failure(const QString &error)
{
    PngHeader header;
    header.error = error;
    return header;
}

// The assembler rounds both sides up to whole characters before it checks them.
QString sizeProblem(quint32 width, quint32 height)
{
    // Rounded up to a multiple of 8 in 64 bits, so a width near 2^32 cannot wrap: 17 becomes 24, 8
    // stays 8, and 0 stays 0 and is then too small.
    const quint64 paddedWidth = (quint64(width) + 7) & ~quint64(7);
    const quint64 paddedHeight = (quint64(height) + 7) & ~quint64(7);
    if (paddedWidth > quint64(IndexedPicture::maxWidth) || paddedHeight > quint64(IndexedPicture::maxHeight))
        return QStringLiteral("Picture size too big, max. 16384x4096!");
    if (paddedWidth < quint64(IndexedPicture::minSize) || paddedHeight < quint64(IndexedPicture::minSize))
        return QStringLiteral("Picture size too small, min. 8x8!");
    return QString();
}
} // namespace

PngHeader readPngHeader(QByteArrayView bytes)
{
    if (!bytes.startsWith(signature))
        return failure(QStringLiteral("Not a PNG file"));
    PngHeader header;
    bool sawHeader = false;
    qsizetype offset = signature.size();
    // Chunks up to the pixels: the header first, the palette somewhere before the pixels.
    while (true) {
        // Each chunk has a 4-byte length and a 4-byte type before its data and a 4-byte CRC after
        // it, so 8 bytes must remain before the first two are read.
        if (bytes.size() - offset < 8)
            return failure(QStringLiteral("The file ends before its pixels"));
        const quint32 length = bigEndian32(bytes, offset);
        const QByteArrayView type = bytes.sliced(offset + 4, 4);
        // The data and its CRC must fit in what follows; this is computed in 64 bits so that a
        // length near 2^32 cannot overflow. An IHDR of length 13 needs 17 bytes after its type.
        if (qint64(length) + 4 > bytes.size() - offset - 8)
            return failure(QStringLiteral("The file ends inside its %1 chunk").arg(QString::fromLatin1(type)));
        const QByteArrayView data = bytes.sliced(offset + 8, length);
        // Steps past the CRC without checking it, onto the next chunk.
        offset += 12 + qsizetype(length);
        if (!sawHeader) {
            // PNG puts IHDR first, with 13 bytes of data: width, height, bit depth, colour type
            // and three more bytes.
            if (type != "IHDR" || length != 13)
                return failure(QStringLiteral("The PNG does not start with its header"));
            sawHeader = true;
            const quint32 width = bigEndian32(data, 0);
            const quint32 height = bigEndian32(data, 4);
            const QString problem = sizeProblem(width, height);
            if (!problem.isEmpty())
                return failure(problem);
            // The int conversions fit, since sizeProblem has bounded both sides by the int limits.
            header.width = int(width);
            header.height = int(height);
            header.bitDepth = static_cast<unsigned char>(data[8]);
            header.colourType = static_cast<unsigned char>(data[9]);
            // Only indexed-colour pictures (colour type 3) pass; a greyscale or truecolour PNG is
            // refused even when it carries a suggested palette.
            if (header.colourType != paletteColourType)
                return failure(QStringLiteral("The PNG has no palette: the assembler takes only pictures with one"));
        } else if (type == "PLTE") {
            // Three bytes per colour, red, green and blue: a 48-byte chunk gives 16 colours. The
            // cap of 256 keeps the loop inside the palette array; a second PLTE would overwrite
            // the first.
            if (length % 3 != 0 || length > 3 * 256)
                return failure(QStringLiteral("The PNG's palette is not a list of up to 256 colours"));
            header.paletteSize = int(length / 3);
            for (int i = 0; i < header.paletteSize; ++i) {
                header.palette[i] = {static_cast<std::uint8_t>(data[3 * i]), static_cast<std::uint8_t>(data[3 * i + 1]),
                                     static_cast<std::uint8_t>(data[3 * i + 2])};
            }
        } else if (type == "IDAT" || type == "IEND") {
            // Chunks of any other type are skipped. Returning at the first IDAT or IEND leaves the
            // pixels unread.
            if (header.paletteSize == 0)
                return failure(QStringLiteral("The PNG has no palette before its pixels"));
            return header;
        }
    }
}
