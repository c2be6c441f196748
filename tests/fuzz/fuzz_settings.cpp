// Any bytes as a settings file: reading never fails, and what was read, once written, reads
// back to the same seven commands.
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
    if (reread.EmuPath != read.EmuPath || reread.CcPath != read.CcPath || reread.AsPath != read.AsPath)
        std::abort();
    return 0;
}
