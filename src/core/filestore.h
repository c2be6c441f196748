#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Whole-file reads and atomic whole-file writes, raising Exception with the framework's texts.

// Reads every byte of a file. Throws Exception::cannotOpen when it cannot be opened or read.
QByteArray readWholeFile(const QString &fileName);

// Replaces a file with the given bytes through QSaveFile: until the final commit the old file
// stays untouched, so a failed write never destroys it. Where the folder refuses the temporary
// file but the file itself can be written, the file is written in place, its old bytes kept in
// memory and written back if the write fails. Throws Exception::cannotCreate when the file
// cannot be opened for writing and Exception::writeError when writing or committing fails.
void writeWholeFile(const QString &fileName, const QByteArray &bytes);


// True when the file could be opened for writing; creates, empties or truncates nothing.
bool canOpenForWriting(const QString &fileName);

// Seam for tests: the hook is asked before each step of writeWholeFile and makes it fail by
// returning true. Writes go out in chunks, so a hook can fail the n-th one.
// Temporary: the folder refuses the temporary file beside the file.
enum class WriteStep { Open, Temporary, Write, Commit };
using WriteFaultHook = std::function<bool(WriteStep step, int writeIndex)>;
void setWriteFaultHook(WriteFaultHook hook);
constexpr qsizetype writeChunkSize = 1 << 20;

// Seam for tests: while the hook returns true for a file, reading it fails as a read error
// would (root reads any file, so a test cannot make one unreadable).
using ReadFaultHook = std::function<bool(const QString &fileName)>;
void setReadFaultHook(ReadFaultHook hook);
