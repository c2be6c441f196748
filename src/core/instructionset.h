#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

// How an instruction finds its operand, from the simplest.
enum class AddressingMode {
    Implied,            // rts
    Accumulator,        // asl a
    Immediate,          // lda #$nn
    ZeroPage,           // lda <$zp
    ZeroPageX,          // lda <$zp,x
    ZeroPageY,          // ldx <$zp,y
    ZeroPageIndirect,   // lda [$zp]
    ZeroPageIndirectX,  // lda [$zp,x]
    ZeroPageIndirectY,  // lda [$zp],y
    Absolute,           // lda $hhhh
    AbsoluteX,          // lda $hhhh,x
    AbsoluteY,          // lda $hhhh,y
    AbsoluteIndirect,   // jmp [$hhhh]
    AbsoluteIndirectX,  // jmp [$hhhh,x]
    Relative,           // bne label
    ZeroPageRelative,   // bbr0 <$zp,label
    ImmediateZeroPage,  // tst #$nn,<$zp
    ImmediateZeroPageX, // tst #$nn,<$zp,x
    ImmediateAbsolute,  // tst #$nn,$hhhh
    ImmediateAbsoluteX, // tst #$nn,$hhhh,x
    BlockMove,          // tii $ssss,$dddd,$llll
};

// One opcode of an instruction.
struct AddressingForm
{
    AddressingMode mode = AddressingMode::Implied;
    int opcode = 0;
    int bytes = 0;
    int cycles = 0;     // without the extras that the instruction's timing note names
    QString syntax;     // as the PC Engine assembler reads it: "lda [$zp],y"
    QString ca65Syntax; // as ca65 reads it: "lda ($zp),y"
};

// A HuC6280 instruction: the 65C02's, with the Rockwell bit instructions, and the HuC6280's own.
struct Instruction
{
    QString mnemonic;   // lower case
    QString summary;    // one line
    QString flags;      // the flags it sets or clears, in the order N V T B D I Z C: "N V Z C".
                        // T, which every instruction but SET clears, is named only by SET
    QString timingNote; // when it takes more cycles than its forms say; empty if never
    QVector<AddressingForm> forms; // in the order of AddressingMode
};

// The instruction with this mnemonic, in any letter case; nullptr if there is none.
const Instruction *findInstruction(QStringView mnemonic);

// Every instruction, sorted by mnemonic.
const QVector<Instruction> &instructionSet();
