#pragma once

#include "core/indexedpicture.h"

#include <QByteArrayView>

// Reads an uncompressed BMP of 4 or 8 bits a pixel. The assembler reads only the simplest layout
// right: a 40-byte header, the colours it counts right after it, the pixels right after them,
// rows from the bottom up and sides that are multiples of 8. Anything else it reads skewed or
// with a black palette, so it is refused here with the reason rather than shown otherwise.
PictureReading readBmp(QByteArrayView bytes);
