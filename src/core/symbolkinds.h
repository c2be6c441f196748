#pragma once

#include "core/symbolscanner.h"

#include <QString>

// What a kind of symbol is called in lists: "label", "macro", "function", ...
QString symbolKindName(SymbolKind kind);
