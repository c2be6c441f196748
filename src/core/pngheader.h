#pragma once

#include "core/indexedpicture.h"

#include <QByteArrayView>
#include <QString>

// What a PNG says before its pixels: its size, how its pixels are stored and its palette. Enough
// to refuse, before anything is decoded, a picture the assembler refuses: one without a palette,
// or one over its size limits. The pixels themselves are left to an image reader.
struct PngHeader
{
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int paletteSize = 0;
    std::array<PaletteColour, 256> palette{};
    QString error;

    bool isValid() const { return error.isEmpty(); }
    // How many colours `.incpal` takes without arguments: the assembler counts 16 up to 4 bits.
    int colours() const { return bitDepth <= 4 ? 16 : 256; }
};

PngHeader readPngHeader(QByteArrayView bytes);
