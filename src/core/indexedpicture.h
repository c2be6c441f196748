#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// One entry of a picture's palette, 8 bits a channel as the picture file holds it.
struct PaletteColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const PaletteColour &other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// A picture as the assembler holds it: one colour index a pixel, row after row, and a palette of
// 256 entries. An index's low four bits are the colour, its high four bits the console palette.
struct IndexedPicture
{
    // The assembler refuses pictures outside these sizes before it decodes them.
    static constexpr int maxWidth = 16384;
    static constexpr int maxHeight = 4096;
    static constexpr int minSize = 8;

    int width = 0;
    int height = 0;
    // How many colours a bare `.incpal` takes of it: 16 for a PNG of up to 4 bits a pixel.
    int colours = 256;
    QByteArray indexes;
    std::array<PaletteColour, 256> palette{};

    int indexAt(int x, int y) const
    {
        return static_cast<unsigned char>(indexes[qsizetype(y) * width + x]);
    }
};

// A picture read from a file's bytes, or the reason it could not be.
struct PictureReading
{
    IndexedPicture picture;
    QString error;

    bool isValid() const { return error.isEmpty(); }
};
