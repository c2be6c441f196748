/*
 * Picks a name's definitions from a symbol scan, keeping a local label only inside the scope
 * around the place of use and dropping declarations once a real definition is found.
 * localScopeAround stops at the first scope opener past from, so it relies on the symbols being in
 * ascending position order.
 */
#include "core/definitions.h"

#include <algorithm>
#include <limits>

namespace {
bool opensLocalScope(SymbolKind kind)
{
    return kind == SymbolKind::Label || kind == SymbolKind::Procedure;
}

// A half-open range of positions, [start, end); the defaults span the whole document.
struct Scope
{
    int start = 0;
    int end = std::numeric_limits<int>::max();
};

// With labels at 10 and 50, from 30 gives [10, 50), from 5 gives [0, 10); a label at from itself
// starts the scope.
Scope localScopeAround(const QVector<Symbol> &symbols, int from)
{
    Scope scope;
    for (const Symbol &symbol : symbols) {
        if (!opensLocalScope(symbol.kind))
            continue;
        if (symbol.position <= from) {
            scope.start = symbol.position;
        } else {
            scope.end = symbol.position;
            break;
        }
    }
    return scope;
}
} // namespace

bool isDeclaration(SymbolKind kind)
{
    return kind == SymbolKind::FunctionDeclaration || kind == SymbolKind::VariableDeclaration;
}

QVector<Symbol> definitionsOf(const SymbolScan &scan, const QByteArray &name, int from)
{
    QVector<Symbol> found;
    bool scoped = false;
    Scope scope;
    for (const Symbol &symbol : scan.symbols) {
        if (symbol.kind == SymbolKind::Include || symbol.name != name)
            continue;
        if (symbol.kind == SymbolKind::LocalLabel) {
            if (from < 0)
                continue;
            // The scope is worked out once, and only if a local label of that name turns up.
            if (!scoped) {
                scope = localScopeAround(scan.symbols, from);
                scoped = true;
            }
            if (symbol.position < scope.start || symbol.position >= scope.end)
                continue;
        }
        found << symbol;
    }
    // A prototype and a body of a function yield only the body; prototypes alone are all kept.
    const bool defined = std::any_of(found.cbegin(), found.cend(),
                                     [](const Symbol &symbol) { return !isDeclaration(symbol.kind); });
    if (defined)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const Symbol &symbol) { return isDeclaration(symbol.kind); }),
                    found.end());
    return found;
}
