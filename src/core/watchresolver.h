#pragma once

#include "core/cdatatypes.h"
#include "core/watchexpression.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class SymbolFile;

// Where a watch's value lies in the console's RAM, and how to show it. hucc keeps the C globals
// in RAM bank $F8, mapped at $2000-$3FFF, the zero page its first 256 bytes; a SuperGrafx has
// three banks more ($F9-$FB). Offsets are in the emulator's work RAM area, bank $F8 first.
struct WatchPlace
{
    int offset = 0;       // in work RAM
    int size = 0;         // bytes
    CTypePointer type;    // Unknown when the bytes are shown as they are
    QString error;        // why there is no place, for the watch's row

    bool isValid() const { return error.isEmpty(); }
};

// The sizes hucc reserves for the globals in its assembler output (game.s): each label in its
// .zp or .bss sections followed by `ds N`. Bounded as the other readers of tool output are.
QHash<QByteArray, int> reservedSizes(const QByteArray &assemblerOutput);

// What a watch needs to resolve its expressions: the image's symbol file, the types of the
// project's C declarations, and the sizes hucc reserved. A pointer's value is asked of
// `readPointer` (a 16-bit little-endian value at a work RAM offset; none while it is not read).
struct WatchContext
{
    const SymbolFile *symbols = nullptr;
    const CDataTypes *types = nullptr;
    QHash<QByteArray, int> reserved;
    std::function<std::optional<quint16>(int offset)> readPointer;
    QString symbolFileName; // for the messages: "not in game.sym"
};

// The number of work RAM bytes a watch may read at most, by name or by address: a watch shows a
// value, a memory view shows more.
constexpr int maxWatchBytes = 4096;

WatchPlace resolveWatch(const WatchExpression &expression, const WatchContext &context);
