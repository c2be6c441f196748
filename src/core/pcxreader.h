#pragma once

#include "core/indexedpicture.h"

#include <QByteArrayView>

// Reads a run-length encoded PCX as the PC Engine assembler does: 256 colours (8 bits a pixel,
// one plane), the palette being the 768 bytes after the first byte 12 that follows the pixels;
// or up to 16 colours (1 bit a pixel in up to four planes), the palette in the header. The width
// is made even, and the runs fill the picture row after row whatever the header's bytes per
// line say. A size outside the assembler's limits is refused before anything is
// decoded; a bad header, a bad run or a file cut short gives an error naming where.
PictureReading readPcx(QByteArrayView bytes);
