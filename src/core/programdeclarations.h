#pragma once

#include "core/cdatatypes.h"
#include "core/hucclocals.h"
#include "core/symbolfile.h"

#include <QHash>

// What a watch needs to know of a program beyond its symbol file: the types of its C globals
// and the sizes hucc reserved for them.
struct ProgramDeclarations
{
    CDataTypes types;
    QHash<QByteArray, int> reserved;
    QHash<QByteArray, QList<HuccLocal>> locals; // by function label
    bool assemblerOutputRead = false;            // hucc's game.s was there to read
};

// Read from the program's own files as its symbol file names them: its headers first, then its
// C files (a later file may use what an earlier one declares), and hucc's assembler output. A
// file that cannot be read is passed over; at most `maxFiles` files and `maxBytes` in all.
ProgramDeclarations readProgramDeclarations(const SymbolFile &symbols);

namespace programdeclarations {
constexpr int maxFiles = 1024;
constexpr qint64 maxBytes = qint64(64) << 20;
} // namespace programdeclarations
