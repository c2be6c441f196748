// Any bytes as a cue sheet: no crash; every track file named is a name without backslashes; and
// the names, written again as a UTF-8 sheet, read back as the same names.
#include "core/cuesheet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray sheet(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList files = cueSheetFiles(sheet);
    QByteArray rewritten;
    QStringList quotable;
    for (const QString &file : files) {
        if (file.isEmpty() || file.contains(u'\\') || file.contains(u'\n'))
            std::abort();
        // A bare name may hold a quote; a quoted one cannot.
        if (file.contains(u'"'))
            continue;
        quotable << file;
        rewritten += "FILE \"" + file.toUtf8() + "\" BINARY\n  TRACK 01 MODE1/2048\n";
    }
    if (cueSheetFiles(rewritten) != quotable)
        std::abort();
    return 0;
}
