#pragma once

// Small PCX files made in the test, so that each shows its fault in a few bytes.
#include "core/indexedpicture.h"

#include <QByteArray>

#include <array>

inline void putWord(QByteArray &bytes, int offset, int value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

// A 256-colour header for a picture of the given size, run-length encoded.
inline QByteArray pcxHeader(int width, int height)
{
    QByteArray header(128, '\0');
    header[0] = 0x0A; // manufacturer
    header[1] = 5;    // version
    header[2] = 1;    // run-length encoding
    header[3] = 8;    // bits a pixel
    putWord(header, 8, width - 1);
    putWord(header, 10, height - 1);
    header[65] = 1; // planes
    putWord(header, 66, width + (width & 1));
    return header;
}

// Runs of up to 63 equal bytes; a single byte below 0xC0 stands for itself.
inline QByteArray pcxRuns(const QByteArray &indexes)
{
    QByteArray runs;
    for (qsizetype i = 0; i < indexes.size();) {
        qsizetype count = 1;
        while (i + count < indexes.size() && count < 63 && indexes[i + count] == indexes[i])
            ++count;
        if (count > 1 || (static_cast<unsigned char>(indexes[i]) & 0xC0) == 0xC0)
            runs += char(0xC0 | count);
        runs += indexes[i];
        i += count;
    }
    return runs;
}

inline QByteArray pcxPaletteTrailer(const std::array<PaletteColour, 256> &palette)
{
    QByteArray trailer(1, char(12));
    for (const PaletteColour &colour : palette) {
        trailer += char(colour.red);
        trailer += char(colour.green);
        trailer += char(colour.blue);
    }
    return trailer;
}

inline QByteArray pcxFile(const IndexedPicture &picture)
{
    return pcxHeader(picture.width, picture.height) + pcxRuns(picture.indexes) + pcxPaletteTrailer(picture.palette);
}
