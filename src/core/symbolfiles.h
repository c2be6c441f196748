#pragma once

#include "core/symbolfile.h"

#include <QString>
#include <functional>
#include <memory>

class QObject;

// The symbol files as parsed, shared by the debugger and the ROM map: each file is parsed once
// per version on disk (its size and time), whoever asks for it, and a large one away from the
// window's thread. A handful of files is kept; the one asked for last stays longest.
namespace SymbolFiles {

using Parsed = std::shared_ptr<const SymbolFile>;

// A file this large is parsed on another thread by readThen: it takes seconds (64 MB: 2.7 s).
constexpr qint64 backgroundBytes = qint64(4) << 20;

// The file parsed as it is now on disk: the kept parse when the file has not changed since,
// else parsed here. Never null; a problem is in the parse's status.
Parsed read(const QString &fileName);

// The same, handed to `done` on the application's thread (not at all once context is gone):
// at once when a parse is kept or the file is small, else once another thread has parsed it.
void readThen(const QString &fileName, QObject *context, std::function<void(const Parsed &)> done);

} // namespace SymbolFiles
