// Any bytes as a settings file: reading never fails, what was read, once written, reads back to
// the same seven commands, and each value is written as the same bytes it was read as.
#include "core/settingsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    ToolCommands read;
    readSettings(file, read);
    ToolCommands reread;
    readSettings(formatSettings(read), reread);
    // An emulator left empty by the first read stays empty; the compilers are always taken.
    if (reread != read)
        std::abort();
    // Each value is written byte for byte as the file held it, UTF-8 or not.
    const QByteArray written = formatSettings(read);
    for (const QByteArray key : {"emu0", "emu1", "emu2", "emu3", "emu4", "pcecc", "pceas"}) {
        if (lookupSetting(written, key) != lookupSetting(file, key))
            std::abort();
    }
    return 0;
}
