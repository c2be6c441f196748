// Any bytes as a BMP picture: no crash, no read past the end; a picture read has one index a
// pixel, sides of multiples of 8 within the assembler's limits, and no error.
#include "core/bmpreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PictureReading reading = readBmp(QByteArrayView(data, qsizetype(size)));
    const IndexedPicture &picture = reading.picture;
    if (!reading.isValid())
        return 0;
    if (picture.width % 8 != 0 || picture.height % 8 != 0 || picture.width < IndexedPicture::minSize
        || picture.width > IndexedPicture::maxWidth || picture.height < IndexedPicture::minSize
        || picture.height > IndexedPicture::maxHeight
        || picture.indexes.size() != qsizetype(picture.width) * picture.height)
        std::abort();
    return 0;
}
