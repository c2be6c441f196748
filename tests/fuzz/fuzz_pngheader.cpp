// Any bytes as the start of a PNG: no crash, no read past the end; a header read is a paletted
// picture within the assembler's limits, with a palette of 1 to 256 colours.
#include "core/pngheader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PngHeader header = readPngHeader(QByteArrayView(data, qsizetype(size)));
    if (!header.isValid())
        return 0;
    if (header.colourType != 3 || header.paletteSize < 1 || header.paletteSize > 256
        || header.width > IndexedPicture::maxWidth || header.height > IndexedPicture::maxHeight)
        std::abort();
    return 0;
}
