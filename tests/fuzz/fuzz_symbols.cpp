// Any bytes as assembler and as C: the scanner ends, and every symbol it reports is a non-empty
// name found at its position, on a line the document has.
#include "core/symbolscanner.h"

#include <cstdint>
#include <cstdlib>

namespace {
int lineCount(const QByteArray &text)
{
    int lines = 1;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == '\n' || (text.at(i) == '\r' && (i + 1 == text.size() || text.at(i + 1) != '\n')))
            ++lines;
    return lines;
}

void check(const QByteArray &text, SourceLanguage language)
{
    const SymbolScan scan = scanSymbols(text, language);
    const int lines = lineCount(text);
    int includeSymbols = 0;
    for (const Symbol &symbol : scan.symbols) {
        if (symbol.name.isEmpty() || symbol.line < 1 || symbol.line > lines || symbol.column < 1
            || symbol.position < 0 || text.mid(symbol.position, symbol.name.size()) != symbol.name)
            std::abort();
        includeSymbols += symbol.kind == SymbolKind::Include;
    }
    for (const IncludedFile &file : scan.includes)
        if (file.fileName.isEmpty() || file.line < 1 || file.line > lines)
            std::abort();
    if (includeSymbols != scan.includes.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    check(text, SourceLanguage::HuC6280Assembly);
    check(text, SourceLanguage::C);
    return 0;
}
