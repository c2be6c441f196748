#pragma once

#include "core/symbolscanner.h"

// A prototype or an extern declaration: it names a definition that lies elsewhere.
bool isDeclaration(SymbolKind kind);

// The definitions of a name among a document's symbols, in document order. An Include symbol
// defines nothing. A local label counts only within the scope of the place where the name is
// used, from: between the label or procedure before it and the one after it; with from < 0,
// the name is used in another file, where no local label reaches. When the name has a
// definition, its declarations are left out.
QVector<Symbol> definitionsOf(const SymbolScan &scan, const QByteArray &name, int from);
