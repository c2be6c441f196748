// Any bytes as the assembler's debugger symbol file: no crash; a file not understood keeps
// nothing; the symbols are sorted and each is found again by its own address; each line of code
// leads back to the code it produced; and an address inside a range leads to a source file the
// symbol file names.
#include "core/symbolfile.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A folder that does not exist: nothing on the disk is read for a label's line.
    const SymbolFile file = SymbolFile::parse(bytes, QStringLiteral("/nonexistent/fuzz"));
    if (!file.isValid()) {
        if (file.error().isEmpty() || !file.symbols().isEmpty() || !file.ranges().isEmpty()
            || !file.sourceFileIndexes().isEmpty())
            std::abort();
        return 0;
    }
    if (file.version() < SymbolFile::knownVersion)
        std::abort();
    const QVector<SymbolFileSymbol> &symbols = file.symbols();
    for (int i = 0; i < symbols.size(); ++i) {
        const SymbolFileSymbol &symbol = symbols[i];
        if (symbol.name.isEmpty() || symbol.bank < 0 || symbol.bank > 0xFF)
            std::abort();
        if (i > 0 && (symbols[i - 1].bank > symbol.bank
                      || (symbols[i - 1].bank == symbol.bank && symbols[i - 1].address > symbol.address)))
            std::abort();
        const SymbolFileSymbol *found = file.symbolAt(symbol.bank, symbol.address);
        if (!found || found->bank != symbol.bank || found->address != symbol.address)
            std::abort();
    }
    QSet<QString> sourceFiles;
    for (const int index : file.sourceFileIndexes())
        sourceFiles.insert(file.sourceFile(index));
    for (const SymbolFileRange &range : file.ranges()) {
        if (range.length == 0 || range.bank < 0 || range.bank > 0xFF)
            std::abort();
        const SourcePlace place = file.sourceForAddress(range.bank, range.address);
        if (place.isValid() && (!sourceFiles.contains(place.fileName) || place.line < 0))
            std::abort();
        const QString source = file.sourceFile(range.fileIndex);
        if (!range.code || range.line < 1 || source.isEmpty())
            continue;
        const CodePlace code = file.codeForLine(source, range.line);
        if (!code.isValid() || code.line != range.line)
            std::abort();
    }
    return 0;
}
