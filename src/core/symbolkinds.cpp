/*
 * Gives each symbol kind the lower-case name shown for it in lists, one fixed English word or
 * phrase per kind, with no state and no lookup table.
 */
#include "core/symbolkinds.h"

QString symbolKindName(SymbolKind kind)
{
    switch (kind) {
    case SymbolKind::Label: return QStringLiteral("label");
    case SymbolKind::LocalLabel: return QStringLiteral("local label");
    case SymbolKind::Procedure: return QStringLiteral("procedure");
    case SymbolKind::Macro: return QStringLiteral("macro");
    case SymbolKind::Constant: return QStringLiteral("constant");
    case SymbolKind::Function: return QStringLiteral("function");
    case SymbolKind::FunctionDeclaration: return QStringLiteral("function declaration");
    case SymbolKind::Variable: return QStringLiteral("variable");
    case SymbolKind::VariableDeclaration: return QStringLiteral("variable declaration");
    case SymbolKind::Define: return QStringLiteral("define");
    case SymbolKind::StructTag: return QStringLiteral("struct");
    case SymbolKind::UnionTag: return QStringLiteral("union");
    case SymbolKind::EnumTag: return QStringLiteral("enum");
    case SymbolKind::Enumerator: return QStringLiteral("enumerator");
    case SymbolKind::Typedef: return QStringLiteral("typedef");
    case SymbolKind::Include: return QStringLiteral("include");
    }
    // Reached only by a value that is none of the listed kinds, such as one cast from an integer;
    // it gets an empty name.
    return {};
}
