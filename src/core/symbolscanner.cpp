#include "core/symbolscanner.h"

#include "core/symbolcollector.h"

#include <algorithm>

SymbolScan scanSymbols(const QByteArray &text, SourceLanguage language)
{
    SymbolScan scan;
    SymbolCollector collector(text, scan);
    switch (language) {
    case SourceLanguage::HuC6280Assembly:
        scanAssemblySymbols(text, collector);
        break;
    case SourceLanguage::C:
        scanCSymbols(text, collector);
        break;
    case SourceLanguage::None:
        break;
    }
    // A C declaration is reported when it ends, which can be after a #define inside it.
    const auto byPosition = [](const Symbol &a, const Symbol &b) { return a.position < b.position; };
    if (!std::is_sorted(scan.symbols.cbegin(), scan.symbols.cend(), byPosition))
        std::stable_sort(scan.symbols.begin(), scan.symbols.end(), byPosition);
    return scan;
}
