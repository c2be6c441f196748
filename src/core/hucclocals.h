#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// The local variables of the C functions in hucc's assembler output (game.s). hucc keeps them on
// its own stack in the zero page, at `__stack + __sp + offset`, and names each at its uses:
// `__ld.usq 0 /* i */`. At the start of a statement the stack pointer is the function's own, so
// the offset most used for a name is the one to read it at between two lines.
struct HuccLocal
{
    QByteArray name;
    int stackOffset = 0;
    // The C line that declares it, as hucc copied it beside its code: "unsigned char i;". Empty
    // when none was found (a parameter): its bytes are shown as they are.
    QByteArray declaration;
};

// By function label: "_main" -> its locals, in the order first used. Bounded as the other readers
// of tool output are.
QHash<QByteArray, QList<HuccLocal>> huccLocals(const QByteArray &assemblerOutput);

namespace hucclocals {
constexpr int maxFunctions = 1 << 14;
constexpr int maxLocals = 256; // of one function
} // namespace hucclocals
