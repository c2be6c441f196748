#pragma once

#include "core/indexedpicture.h"

#include <QByteArrayView>

// Reads a 256-colour PCX (8 bits a pixel, one plane, run-length encoded) as the PC Engine
// assembler does: the width is made even, the runs fill the picture row after row whatever the
// header's bytes per line say, and the palette is the 768 bytes after the first byte 12 that
// follows the pixels. A size outside the assembler's limits is refused before anything is
// decoded; a bad header, a bad run or a file cut short gives an error naming where.
PictureReading readPcx(QByteArrayView bytes);
