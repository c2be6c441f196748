#pragma once

#include "core/symbolscanner.h"

// Where the scanners of each language put what they find: a name is given by where it lies in
// the text, and the line it is on.
class SymbolCollector
{
public:
    SymbolCollector(const QByteArray &text, SymbolScan &scan) : m_text(text), m_scan(scan) {}

    void add(SymbolKind kind, int start, int end, int line, int lineStart)
    {
        if (end <= start)
            return;
        Symbol symbol;
        symbol.name = m_text.mid(start, end - start);
        symbol.kind = kind;
        symbol.line = line;
        symbol.column = start - lineStart + 1;
        symbol.position = start;
        m_scan.symbols << symbol;
    }

    void addInclude(int start, int end, int line, int lineStart, bool system, bool binary)
    {
        if (end <= start)
            return;
        add(SymbolKind::Include, start, end, line, lineStart);
        m_scan.includes << IncludedFile{m_text.mid(start, end - start), line, system, binary};
    }

private:
    const QByteArray &m_text;
    SymbolScan &m_scan;
};

void scanAssemblySymbols(const QByteArray &text, SymbolCollector &collector);
void scanCSymbols(const QByteArray &text, SymbolCollector &collector);
