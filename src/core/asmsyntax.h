#pragma once

#include <string_view>
#include <vector>

// The token kinds of HuC6280 assembly as the editor colours them. The same source serves both
// the ca65 assembler and the PC Engine assembler, so both directive sets count.
namespace AsmStyle {
enum : unsigned char {
    Default = 0, // identifiers, blanks, anything unknown
    Comment,     // ';' to the end of the line
    Instruction, // a 6502 or HuC6280 mnemonic in the instruction position
    Directive,   // .segment, .bank, .db ...
    Label,       // "name:" anywhere, or a name in column 0
    LocalLabel,  // "@name" (ca65) or ".name" that is not a directive (PC Engine assembler)
    Number,      // 12, $1F, %0101, 0FFh
    Immediate,   // the '#' of an immediate operand
    String,      // "text" or 'c'
    Operator,
    Count
};
}

// Gives each byte of text its AsmStyle. text must start at the beginning of a line; it may
// hold many lines (CR, LF or CR LF) and may end inside one. Nothing reaches across a line
// end, so any line can be styled again on its own.
void styleAssembly(const char *text, int length, unsigned char *styles);

// Whether word is a 6502, 65C02 or HuC6280 mnemonic, in any letter case.
bool isAsmMnemonic(std::string_view word);

// Whether word, given without its leading '.', is a directive of either assembler, in any
// letter case.
bool isAsmDirective(std::string_view word);

// Every mnemonic, and every directive without its '.', in lower case and sorted: what
// completion offers and what the help must cover.
const std::vector<std::string_view> &asmMnemonics();
const std::vector<std::string_view> &asmDirectives();
