#pragma once

#include "core/cpuregisters.h"
#include "core/symbolfile.h"

#include <QJsonObject>
#include <QList>

// A frame of the call stack as the debugger shows it: the function, and where in it the game
// is (the PC for the innermost frame, the call for the others).
struct CallFrame
{
    QString function;   // its C name where the symbol file knows it, else its label, else "$C841"
    int bank = 0;
    quint16 address = 0;
    SourcePlace place;  // invalid when no source line holds the address
};

// The frames from the emulator's answer to get_call_stack (`stack`, the innermost call first,
// each with the logical address of its call in `source`), with the PC's own frame on top. Calls
// are placed in the banks that the registers map now, as the game sees them at this stop.
QList<CallFrame> callFramesFromJson(const QJsonObject &answer, const CpuRegisters &registers,
                                    const SymbolFile &symbols);

// The most frames kept: a stack that deep is a runaway recursion, not something to read.
constexpr int maxCallFrames = 256;
