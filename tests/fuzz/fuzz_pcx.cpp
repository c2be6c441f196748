// Any bytes as a PCX picture: no crash, no read past the end, no buffer larger than the size the
// header declares within the assembler's limits; a picture read has as many indexes as pixels,
// an even width, and no error; a refused one has an error and no pixels.
#include "core/pcxreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const PictureReading reading = readPcx(bytes);
    const IndexedPicture &picture = reading.picture;
    if (!reading.isValid()) {
        if (!picture.indexes.isEmpty())
            std::abort();
        return 0;
    }
    if (picture.width % 2 != 0 || picture.width < IndexedPicture::minSize || picture.width > IndexedPicture::maxWidth
        || picture.height < IndexedPicture::minSize || picture.height > IndexedPicture::maxHeight
        || picture.indexes.size() != qsizetype(picture.width) * picture.height)
        std::abort();
    return 0;
}
