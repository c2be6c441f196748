#pragma once

#include "core/sourcelanguage.h"

#include <QByteArray>
#include <QVector>

// What a definition defines.
enum class SymbolKind {
    // assembler
    Label,      // "start:", or "start" in column 0
    LocalLabel, // ".loop" (PC Engine assembler), "@loop" (ca65)
    Procedure,  // ".proc name"
    Macro,      // ".macro name", "name .macro"
    Constant,   // "name = expr", "name .equ expr", "name equ expr", "name .set expr", "name .rs n"
    // C; Define, the tags and Enumerator also come from ca65's .define, .struct, .union, .enum
    Function,            // a definition with its body; also "name .func expr" in assembler
    FunctionDeclaration, // a prototype: "int f(int);"
    Variable,            // a file-scope variable
    VariableDeclaration, // "extern int x;" without initialiser
    Define,              // "#define NAME", "#define NAME(a)", ".define NAME"
    StructTag,
    UnionTag,
    EnumTag,
    Enumerator,
    Typedef,
    // both
    Include, // the name of an included file
};

// One definition. Symbols of the same name may repeat: local labels, a prototype and its
// definition, the branches of an #if.
struct Symbol
{
    QByteArray name;  // the document's bytes: local labels keep their '.' or '@'; an Include's
                      // name is the file name as written between its quotes or brackets
    SymbolKind kind = SymbolKind::Label;
    int line = 0;     // from 1
    int column = 0;   // from 1, in bytes
    int position = 0; // byte offset of the name in the document, for the editor's positions
};

// A file that the document includes.
struct IncludedFile
{
    QByteArray fileName; // as written
    int line = 0;        // from 1
    bool system = false; // #include <name>: searched in the include folders only
    bool binary = false; // .incbin and the graphics includes: data, with no symbols to read
};

struct SymbolScan
{
    QVector<Symbol> symbols;        // in document order
    QVector<IncludedFile> includes; // in document order; each also appears as an Include symbol
};

// The definitions in a document: its bytes as they are (UTF-8 or Latin-1, NUL bytes, any mix
// of CR LF, CR and LF line ends). One pass, linear in the size: some 2 ms per MB of C and
// 1 ms per MB of assembler, so a large file is still better rescanned off the typing path.
//
// Assembler covers both ca65 and the PC Engine assembler: a word in column 0 is a label unless
// it is a mnemonic or a directive; later on a line only "name:" makes a label. Comments,
// strings and character constants never yield a symbol, and a ':' inside an operand is no label.
//
// C reports what is visible at file scope: functions (definitions and prototypes apart), global
// variables (extern declarations apart), #defines, tags, enumerators and typedefs; nothing from
// inside a function body, no struct members and no parameters. Both branches of an #if are
// read, each from the state before the #if, so that braces split across branches stay balanced.
// Lines between HuC's #asm and #endasm are skipped.
SymbolScan scanSymbols(const QByteArray &text, SourceLanguage language);
