// Any bytes as the emulator's list of sprites, and as a C or assembler source read for its load
// calls: no crash; sprites read are at most the chip's 64, in the ranges the chip has; loads read
// lie in one chip's memory, on a line of the text, each with a label.
#include "core/hardwaresprites.h"
#include "core/spriteloads.h"
#include "core/videomemory.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HardwareSprites read = hardwareSpritesFromJson(QJsonDocument::fromJson(bytes).object());
    if (read.sprites.size() > 64 || (!read.error.isEmpty() && !read.sprites.isEmpty()))
        std::abort();
    for (const HardwareSprite &sprite : read.sprites) {
        if (sprite.index < 0 || sprite.index > 63 || sprite.palette < 0 || sprite.palette > 15 ||
            sprite.patternAddress > 0xFFFF || (sprite.width != 16 && sprite.width != 32) ||
            (sprite.height != 16 && sprite.height != 32 && sprite.height != 64))
            std::abort();
    }

    const QString text = QString::fromUtf8(bytes);
    const qsizetype lines = text.count(u'\n') + 1;
    for (const SourceLanguage language : {SourceLanguage::C, SourceLanguage::HuC6280Assembly}) {
        for (const VramLoad &load : findVramLoads(text, language)) {
            if (load.firstWord >= quint32(videoChipWords) || load.words == 0 || load.label.isEmpty() ||
                load.line < 1 || load.line > lines || (load.chip != 1 && load.chip != 2))
                std::abort();
        }
    }
    SpriteLoads loads;
    loads.addSource(QStringLiteral("game.c"), text);
    loads.addSource(QStringLiteral("game.s"), text);
    if (const std::optional<SpritePicture> picture = loads.pictureAt(1, 0x5000); picture && picture->label.isEmpty())
        std::abort();
    return 0;
}
