// Any tool output through the error-line parser: no crash, and every diagnostic names a file,
// a line from 1 on, and a column from 0 (none) to the widest source line there can be.
#include "core/errorparser.h"

#include <QList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    ErrorLineParser parser;
    for (const QByteArray &line : output.split('\n')) {
        const std::optional<Diagnostic> diagnostic = parser.parseLine(QString::fromUtf8(line));
        if (!diagnostic)
            continue;
        if (diagnostic->line < 1 || diagnostic->column < 0 || diagnostic->file.isEmpty())
            std::abort();
        if (diagnostic->column > 65536)
            std::abort();
    }
    return 0;
}
