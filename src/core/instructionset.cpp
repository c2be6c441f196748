/*
 * Builds, on first use, one table of the HuC6280 instruction set. For each instruction it holds a
 * summary, the flags it changes and a timing note. For each of its addressing forms it holds an
 * opcode, a byte count, a base cycle count, and operand syntax for both the PC Engine assembler
 * and ca65. The Table constructor fills the table through add and its pattern helpers in three
 * groups. It then sorts the instructions by mnemonic and indexes their sorted positions.
 * findInstruction and instructionSet both reach the same static Table through table(), so what
 * they return stays valid as long as that object lives.
 */
#include "core/instructionset.h"

#include <QHash>
#include <algorithm>
#include <initializer_list>

namespace {
using M = AddressingMode;

// One row of an instruction's literal form list: mode, opcode and base cycle count. add derives
// the byte count and both syntaxes from it.
struct Form
{
    M mode;
    int opcode;
    int cycles;
};

// The count is the opcode byte plus the operand bytes. Immediate is 2 (opcode and value), Absolute
// is 3 (opcode and a two-byte address), ImmediateAbsolute is 4 (opcode, mask and address), and
// BlockMove is 7 (opcode and three 16-bit operands). The final return 0 is reached only for a
// value outside the enumerators.
int byteCount(M mode)
{
    switch (mode) {
    case M::Implied:
    case M::Accumulator:
        return 1;
    case M::Immediate:
    case M::ZeroPage:
    case M::ZeroPageX:
    case M::ZeroPageY:
    case M::ZeroPageIndirect:
    case M::ZeroPageIndirectX:
    case M::ZeroPageIndirectY:
    case M::Relative:
        return 2;
    case M::Absolute:
    case M::AbsoluteX:
    case M::AbsoluteY:
    case M::AbsoluteIndirect:
    case M::AbsoluteIndirectX:
    case M::ZeroPageRelative:
    case M::ImmediateZeroPage:
    case M::ImmediateZeroPageX:
        return 3;
    case M::ImmediateAbsolute:
    case M::ImmediateAbsoluteX:
        return 4;
    case M::BlockMove:
        return 7;
    }
    return 0;
}

// The PC Engine assembler marks zero page with '<' and indirection with square brackets.
const char *operand(M mode)
{
    // The placeholders mark the operand's kind. $nn is an 8-bit value, $zp a zero-page address,
    // $hhhh a 16-bit address, and $ssss,$dddd,$llll a block move's source, destination and length.
    switch (mode) {
    case M::Implied: return "";
    case M::Accumulator: return "a";
    case M::Immediate: return "#$nn";
    case M::ZeroPage: return "<$zp";
    case M::ZeroPageX: return "<$zp,x";
    case M::ZeroPageY: return "<$zp,y";
    case M::ZeroPageIndirect: return "[$zp]";
    case M::ZeroPageIndirectX: return "[$zp,x]";
    case M::ZeroPageIndirectY: return "[$zp],y";
    case M::Absolute: return "$hhhh";
    case M::AbsoluteX: return "$hhhh,x";
    case M::AbsoluteY: return "$hhhh,y";
    case M::AbsoluteIndirect: return "[$hhhh]";
    case M::AbsoluteIndirectX: return "[$hhhh,x]";
    case M::Relative: return "label";
    case M::ZeroPageRelative: return "<$zp,label";
    case M::ImmediateZeroPage: return "#$nn,<$zp";
    case M::ImmediateZeroPageX: return "#$nn,<$zp,x";
    case M::ImmediateAbsolute: return "#$nn,$hhhh";
    case M::ImmediateAbsoluteX: return "#$nn,$hhhh,x";
    case M::BlockMove: return "$ssss,$dddd,$llll";
    }
    return "";
}

// ca65 takes a zero-page address by its value and writes indirection with parentheses.
QString ca65Operand(M mode)
{
    // "[$zp],y" becomes "($zp),y" and "<$zp,label" becomes "$zp,label". "#$nn" and "a" pass
    // through unchanged.
    QString text = QString::fromLatin1(operand(mode));
    text.remove(u'<');
    text.replace(u'[', u'(');
    text.replace(u']', u')');
    return text;
}

QString withOperand(const QString &mnemonic, const QString &operandText)
{
    // Implied forms have an empty operand, so their syntax is the bare mnemonic, "rts", with no
    // trailing space.
    return operandText.isEmpty() ? mnemonic : mnemonic + u' ' + operandText;
}

class Table
{
public:
    // The three groups are added in CPU order and then sorted by mnemonic, which gives
    // instructionSet its sorted order. The index map must be built after the sort, because it
    // stores positions in the sorted vector.
    Table()
    {
        addSixtyFiveOhTwo();
        addSixtyFiveCOhTwo();
        addHuC6280();
        std::sort(m_instructions.begin(), m_instructions.end(),
                  [](const Instruction &a, const Instruction &b) { return a.mnemonic < b.mnemonic; });
        for (int i = 0; i < m_instructions.size(); ++i)
            m_byMnemonic.insert(m_instructions.at(i).mnemonic, i);
    }

    const QVector<Instruction> &instructions() const { return m_instructions; }

    const Instruction *find(QStringView mnemonic) const
    {
        // Mnemonics are stored lower case, so lowering the query makes the lookup ignore letter
        // case: "LDA" and "Lda" both find lda. Each lookup builds a temporary QString as its key.
        const auto found = m_byMnemonic.constFind(mnemonic.toString().toLower());
        // The pointer points into m_instructions, which nothing changes after construction, so it
        // stays valid for the table's lifetime.
        return found == m_byMnemonic.cend() ? nullptr : &m_instructions.at(*found);
    }

private:
    void add(const QString &mnemonic, const QString &summary, const char *flags,
             std::initializer_list<Form> forms, const QString &timingNote = QString())
    {
        Instruction instruction;
        instruction.mnemonic = mnemonic;
        instruction.summary = summary;
        instruction.flags = QString::fromLatin1(flags);
        instruction.timingNote = timingNote;
        for (const Form &form : forms) {
            AddressingForm addressing;
            addressing.mode = form.mode;
            addressing.opcode = form.opcode;
            // The length depends on the mode alone, so every form of one mode has the same byte
            // count whatever the instruction.
            addressing.bytes = byteCount(form.mode);
            addressing.cycles = form.cycles;
            // Both syntaxes come from one operand text. For lda in ZeroPageIndirectY mode they are
            // "lda [$zp],y" and "lda ($zp),y".
            addressing.syntax = withOperand(mnemonic, QString::fromLatin1(operand(form.mode)));
            addressing.ca65Syntax = withOperand(mnemonic, ca65Operand(form.mode));
            instruction.forms << addressing;
        }
        // The call sites list forms in opcode order. Sorting by mode puts them in AddressingMode
        // order, which Instruction::forms relies on. For example, lda's ZeroPageIndirectX form,
        // listed first, ends up after ZeroPageX and ZeroPageIndirect.
        std::sort(instruction.forms.begin(), instruction.forms.end(),
                  [](const AddressingForm &a, const AddressingForm &b) { return a.mode < b.mode; });
        m_instructions << instruction;
    }

    // ORA, AND, EOR, ADC, LDA, CMP and SBC share one opcode pattern: the high three bits name
    // the instruction, the low five the mode.
    void addAccumulatorGroup(const char *mnemonic, int base, const char *summary, const char *flags,
                             const char *timingNote = "")
    {
        // Each opcode is base plus a fixed low part. lda has base 0xA0, so its immediate form is
        // 0xA0 + 0x09 = 0xA9 and its absolute form is 0xA0 + 0x0D = 0xAD.
        add(mnemonic, summary, flags,
            {{M::ZeroPageIndirectX, base + 0x01, 7}, {M::ZeroPage, base + 0x05, 4},
             {M::Immediate, base + 0x09, 2}, {M::Absolute, base + 0x0D, 5},
             {M::ZeroPageIndirectY, base + 0x11, 7}, {M::ZeroPageIndirect, base + 0x12, 7},
             {M::ZeroPageX, base + 0x15, 4}, {M::AbsoluteY, base + 0x19, 5},
             {M::AbsoluteX, base + 0x1D, 5}},
            timingNote);
    }

    // The read-modify-write shifts and rotates: accumulator, zero page, absolute, and indexed.
    void addShift(const char *mnemonic, int base, const char *summary)
    {
        // All five shifts set N Z C. asl, with base 0x00, gets 0x06, 0x0A, 0x0E, 0x16 and 0x1E.
        // ror, with base 0x60, gets 0x66 through 0x7E.
        add(mnemonic, summary, "N Z C",
            {{M::ZeroPage, base + 0x06, 6}, {M::Accumulator, base + 0x0A, 2},
             {M::Absolute, base + 0x0E, 7}, {M::ZeroPageX, base + 0x16, 6},
             {M::AbsoluteX, base + 0x1E, 7}});
    }

    void addImplied(const char *mnemonic, int opcode, int cycles, const char *summary, const char *flags = "")
    {
        add(mnemonic, summary, flags, {{M::Implied, opcode, cycles}});
    }

    void addBranch(const char *mnemonic, int opcode, const char *summary)
    {
        // Every conditional branch gets the same base of 2 cycles and the same note for a taken
        // branch.
        add(mnemonic, summary, "", {{M::Relative, opcode, 2}}, "+2 cycles when the branch is taken");
    }

    void addSixtyFiveOhTwo()
    {
        // The note is shared by ora, and and eor. adc carries its own wording of it, together with
        // the decimal-mode extra.
        const char *tMode = "with T set (after SET) it works on the zero-page byte at X instead of A, "
                            "+3 cycles";
        addAccumulatorGroup("ora", 0x00, "OR memory into A", "N Z", tMode);
        addAccumulatorGroup("and", 0x20, "AND memory into A", "N Z", tMode);
        addAccumulatorGroup("eor", 0x40, "Exclusive-OR memory into A", "N Z", tMode);
        addAccumulatorGroup("adc", 0x60, "Add memory and the carry to A", "N V Z C",
                            "+1 cycle in decimal mode; with T set (after SET) it adds to the "
                            "zero-page byte at X instead of A, +3 cycles");
        // sta follows the accumulator group's pattern from base 0x80 but is listed by hand,
        // because it has no immediate form. Opcode 0x89 belongs to bit's immediate form instead.
        add("sta", "Store A in memory", "",
            {{M::ZeroPageIndirectX, 0x81, 7}, {M::ZeroPage, 0x85, 4}, {M::Absolute, 0x8D, 5},
             {M::ZeroPageIndirectY, 0x91, 7}, {M::ZeroPageIndirect, 0x92, 7},
             {M::ZeroPageX, 0x95, 4}, {M::AbsoluteY, 0x99, 5}, {M::AbsoluteX, 0x9D, 5}});
        addAccumulatorGroup("lda", 0xA0, "Load A from memory", "N Z");
        addAccumulatorGroup("cmp", 0xC0, "Compare A with memory", "N Z C");
        addAccumulatorGroup("sbc", 0xE0, "Subtract memory and the borrow (carry clear) from A",
                            "N V Z C", "+1 cycle in decimal mode");

        addShift("asl", 0x00, "Shift left one bit; bit 7 goes into the carry");
        addShift("rol", 0x20, "Rotate left one bit through the carry");
        addShift("lsr", 0x40, "Shift right one bit; bit 0 goes into the carry");
        addShift("ror", 0x60, "Rotate right one bit through the carry");

        // inc and dec also have an Accumulator form, so their syntax includes "inc a" and "dec a"
        // beside the memory forms.
        add("inc", "Increment memory or A by one", "N Z",
            {{M::Accumulator, 0x1A, 2}, {M::ZeroPage, 0xE6, 6}, {M::Absolute, 0xEE, 7},
             {M::ZeroPageX, 0xF6, 6}, {M::AbsoluteX, 0xFE, 7}});
        add("dec", "Decrement memory or A by one", "N Z",
            {{M::Accumulator, 0x3A, 2}, {M::ZeroPage, 0xC6, 6}, {M::Absolute, 0xCE, 7},
             {M::ZeroPageX, 0xD6, 6}, {M::AbsoluteX, 0xDE, 7}});

        // ldx indexes with Y and ldy with X, in both zero page and absolute. Their opcodes are
        // listed form by form.
        add("ldx", "Load X from memory", "N Z",
            {{M::Immediate, 0xA2, 2}, {M::ZeroPage, 0xA6, 4}, {M::Absolute, 0xAE, 5},
             {M::ZeroPageY, 0xB6, 4}, {M::AbsoluteY, 0xBE, 5}});
        add("ldy", "Load Y from memory", "N Z",
            {{M::Immediate, 0xA0, 2}, {M::ZeroPage, 0xA4, 4}, {M::Absolute, 0xAC, 5},
             {M::ZeroPageX, 0xB4, 4}, {M::AbsoluteX, 0xBC, 5}});
        add("stx", "Store X in memory", "",
            {{M::ZeroPage, 0x86, 4}, {M::Absolute, 0x8E, 5}, {M::ZeroPageY, 0x96, 4}});
        add("sty", "Store Y in memory", "",
            {{M::ZeroPage, 0x84, 4}, {M::Absolute, 0x8C, 5}, {M::ZeroPageX, 0x94, 4}});
        add("cpx", "Compare X with memory", "N Z C",
            {{M::Immediate, 0xE0, 2}, {M::ZeroPage, 0xE4, 4}, {M::Absolute, 0xEC, 5}});
        add("cpy", "Compare Y with memory", "N Z C",
            {{M::Immediate, 0xC0, 2}, {M::ZeroPage, 0xC4, 4}, {M::Absolute, 0xCC, 5}});

        // Unlike the other memory tests, bit also has an Immediate form.
        add("bit", "Test memory against A: Z from A AND memory, N and V from bits 7 and 6 of memory",
            "N V Z",
            {{M::ZeroPage, 0x24, 4}, {M::Absolute, 0x2C, 5}, {M::ZeroPageX, 0x34, 4},
             {M::AbsoluteX, 0x3C, 5}, {M::Immediate, 0x89, 2}});

        // jmp's indirect forms use square brackets in "syntax" and parentheses in "ca65Syntax",
        // through operand and ca65Operand.
        add("jmp", "Jump to an address", "",
            {{M::Absolute, 0x4C, 4}, {M::AbsoluteIndirect, 0x6C, 7}, {M::AbsoluteIndirectX, 0x7C, 7}});
        add("jsr", "Call a subroutine: push the return address and jump", "", {{M::Absolute, 0x20, 7}});
        addImplied("rts", 0x60, 7, "Return from a subroutine");
        addImplied("rti", 0x40, 7, "Return from an interrupt: pull the flags and the address",
                   "N V T D I Z C");
        // brk names B among its flags. The other implied instructions that change flags name only
        // those they change.
        addImplied("brk", 0x00, 8, "Software interrupt through the IRQ2/BRK vector", "B D I");

        addBranch("bpl", 0x10, "Branch if plus (N clear)");
        addBranch("bmi", 0x30, "Branch if minus (N set)");
        addBranch("bvc", 0x50, "Branch if overflow clear");
        addBranch("bvs", 0x70, "Branch if overflow set");
        addBranch("bcc", 0x90, "Branch if carry clear");
        addBranch("bcs", 0xB0, "Branch if carry set");
        addBranch("bne", 0xD0, "Branch if not equal (Z clear)");
        addBranch("beq", 0xF0, "Branch if equal (Z set)");

        addImplied("clc", 0x18, 2, "Clear the carry flag", "C");
        addImplied("sec", 0x38, 2, "Set the carry flag", "C");
        addImplied("cli", 0x58, 2, "Clear the interrupt disable flag: allow interrupts", "I");
        addImplied("sei", 0x78, 2, "Set the interrupt disable flag: mask interrupts", "I");
        addImplied("clv", 0xB8, 2, "Clear the overflow flag", "V");
        addImplied("cld", 0xD8, 2, "Clear the decimal flag: binary arithmetic", "D");
        addImplied("sed", 0xF8, 2, "Set the decimal flag: decimal (BCD) arithmetic", "D");

        addImplied("php", 0x08, 3, "Push the flags on the stack");
        addImplied("plp", 0x28, 4, "Pull the flags from the stack", "N V T D I Z C");
        addImplied("pha", 0x48, 3, "Push A on the stack");
        addImplied("pla", 0x68, 4, "Pull A from the stack", "N Z");

        addImplied("dey", 0x88, 2, "Decrement Y by one", "N Z");
        addImplied("txa", 0x8A, 2, "Copy X to A", "N Z");
        addImplied("tya", 0x98, 2, "Copy Y to A", "N Z");
        addImplied("txs", 0x9A, 2, "Copy X to the stack pointer");
        addImplied("tay", 0xA8, 2, "Copy A to Y", "N Z");
        addImplied("tax", 0xAA, 2, "Copy A to X", "N Z");
        addImplied("tsx", 0xBA, 2, "Copy the stack pointer to X", "N Z");
        addImplied("iny", 0xC8, 2, "Increment Y by one", "N Z");
        addImplied("dex", 0xCA, 2, "Decrement X by one", "N Z");
        addImplied("inx", 0xE8, 2, "Increment X by one", "N Z");
        addImplied("nop", 0xEA, 2, "Do nothing");
    }

    void addSixtyFiveCOhTwo()
    {
        // bra is added directly rather than through addBranch, so it gets 4 cycles and no
        // taken-branch note.
        add("bra", "Branch always", "", {{M::Relative, 0x80, 4}});

        add("stz", "Store zero in memory", "",
            {{M::ZeroPage, 0x64, 4}, {M::ZeroPageX, 0x74, 4}, {M::Absolute, 0x9C, 5},
             {M::AbsoluteX, 0x9E, 5}});
        add("tsb", "Set in memory the bits that are set in A; Z from A AND memory, N and V from "
                   "bits 7 and 6 of memory",
            "N V Z", {{M::ZeroPage, 0x04, 6}, {M::Absolute, 0x0C, 7}});
        add("trb", "Clear in memory the bits that are set in A; Z from A AND memory, N and V from "
                   "bits 7 and 6 of memory",
            "N V Z", {{M::ZeroPage, 0x14, 6}, {M::Absolute, 0x1C, 7}});
        addImplied("phy", 0x5A, 3, "Push Y on the stack");
        addImplied("ply", 0x7A, 4, "Pull Y from the stack", "N Z");
        addImplied("phx", 0xDA, 3, "Push X on the stack");
        addImplied("plx", 0xFA, 4, "Pull X from the stack", "N Z");

        // The note repeats addBranch's wording so that bbr and bbs read like the other branches.
        const QString taken = QStringLiteral("+2 cycles when the branch is taken");
        const QString change = QStringLiteral("%1 bit %2 of a zero-page byte");
        const QString branch = QStringLiteral("Branch if bit %1 of a zero-page byte is %2");
        // Each bit gives four one-form instructions, 32 in all, and the bit number lands in the
        // opcode's high nibble. rmb3 is 0x07 + 0x30 = 0x37, and bbs3 is 0x8F + 0x30 = 0xBF.
        for (int bit = 0; bit < 8; ++bit) {
            const QString digit = QString::number(bit);
            add(QStringLiteral("rmb") + digit, change.arg(QStringLiteral("Clear"), digit), "",
                {{M::ZeroPage, 0x07 + bit * 0x10, 7}});
            add(QStringLiteral("smb") + digit, change.arg(QStringLiteral("Set"), digit), "",
                {{M::ZeroPage, 0x87 + bit * 0x10, 7}});
            add(QStringLiteral("bbr") + digit, branch.arg(digit, QStringLiteral("clear")), "",
                {{M::ZeroPageRelative, 0x0F + bit * 0x10, 6}}, taken);
            add(QStringLiteral("bbs") + digit, branch.arg(digit, QStringLiteral("set")), "",
                {{M::ZeroPageRelative, 0x8F + bit * 0x10, 6}}, taken);
        }
    }

    void addHuC6280()
    {
        addImplied("sxy", 0x02, 3, "Swap X and Y");
        addImplied("sax", 0x22, 3, "Swap A and X");
        addImplied("say", 0x42, 3, "Swap A and Y");
        addImplied("cla", 0x62, 2, "Clear A to zero; no flag changes");
        addImplied("clx", 0x82, 2, "Clear X to zero; no flag changes");
        addImplied("cly", 0xC2, 2, "Clear Y to zero; no flag changes");
        addImplied("csl", 0x54, 3, "Switch the CPU to its low speed, 1.79 MHz");
        addImplied("csh", 0xD4, 3, "Switch the CPU to its high speed, 7.16 MHz");
        addImplied("set", 0xF4, 2,
                   "Set T: the next ADC, AND, EOR or ORA works on the zero-page byte at X instead "
                   "of A",
                   "T");

        // st0, st1 and st2 take an Immediate operand, so their syntax is "st0 #$nn" in both
        // assembler dialects.
        add("st0", "Write an immediate byte to the video controller's register select port", "",
            {{M::Immediate, 0x03, 4}});
        add("st1", "Write an immediate byte to the video controller's data port, low byte", "",
            {{M::Immediate, 0x13, 4}});
        add("st2", "Write an immediate byte to the video controller's data port, high byte", "",
            {{M::Immediate, 0x23, 4}});
        // For tma and tam the immediate operand is the bit mask that selects mapping registers.
        add("tma", "Copy the mapping register that the bit mask selects into A", "",
            {{M::Immediate, 0x43, 4}});
        add("tam", "Copy A into the mapping registers that the bit mask selects", "",
            {{M::Immediate, 0x53, 5}});
        add("bsr", "Call a subroutine at a relative address", "", {{M::Relative, 0x44, 8}});

        // tst puts the mask first in all four of its combined modes, as in "tst #$nn,<$zp" and
        // "tst #$nn,$hhhh,x".
        add("tst", "Test memory against an immediate mask: Z from mask AND memory, N and V from "
                   "bits 7 and 6 of memory",
            "N V Z",
            {{M::ImmediateZeroPage, 0x83, 7}, {M::ImmediateAbsolute, 0x93, 8},
             {M::ImmediateZeroPageX, 0xA3, 7}, {M::ImmediateAbsoluteX, 0xB3, 8}});

        // All five block moves share this note and a base of 17 cycles. The per-byte cost is never
        // folded into their cycle count.
        const char *perByte = "+6 cycles for each byte moved; interrupts wait until it ends";
        add("tii", "Block move: source and destination both increment", "",
            {{M::BlockMove, 0x73, 17}}, perByte);
        add("tdd", "Block move: source and destination both decrement", "",
            {{M::BlockMove, 0xC3, 17}}, perByte);
        add("tin", "Block move: source increments, destination stays (to a port)", "",
            {{M::BlockMove, 0xD3, 17}}, perByte);
        add("tia", "Block move: source increments, destination alternates between two addresses",
            "", {{M::BlockMove, 0xE3, 17}}, perByte);
        add("tai", "Block move: source alternates between two addresses, destination increments",
            "", {{M::BlockMove, 0xF3, 17}}, perByte);
    }

    // m_instructions is sorted by mnemonic once construction ends, and m_byMnemonic maps each
    // lower-case mnemonic to its position in it.
    QVector<Instruction> m_instructions;
    QHash<QString, int> m_byMnemonic;
};

const Table &table()
{
    // As a function-local static, the table is built on the first call. C++ guarantees that
    // initialization happens once even if first calls run at the same time, and every later call
    // reuses the same object.
    static const Table instance;
    return instance;
}
} // namespace

const Instruction *findInstruction(QStringView mnemonic)
{
    return table().find(mnemonic);
}

const QVector<Instruction> &instructionSet()
{
    return table().instructions();
}
