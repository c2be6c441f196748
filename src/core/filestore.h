#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Whole-file reads and atomic whole-file writes, raising Exception with the framework's texts.
// Only regular files are read or written: a FIFO, socket, device or folder is refused without
// being opened in a way that could wait for another program or read forever.

// The largest file the editor takes: 256 MB (2^28 bytes). QScintilla 2.13 counts positions and
// lines in int (QsciScintilla::length(), and the line starts of a document made without
// SC_DOCUMENTOPTION_TEXT_LARGE), so no document passes 2 GB; memory comes first, though: the
// document holds the text and a styling byte per character (2x), opening also holds the bytes
// read (1x) and saving a copy of the text (1x). At this limit that is about 1 GB at the peak.
constexpr qint64 maxFileBytes = qint64(1) << 28;

// Throws, without opening the file, what reading it would surely throw: Exception::cannotOpen
// for something that is not a regular file (FIFO, socket, device, folder) and
// Exception::tooLarge for a file over the limit. A missing file passes; reading reports it.
void checkReadable(const QString &fileName, qint64 limit = maxFileBytes);

// Reads every byte of a regular file. Throws Exception::cannotOpen when it is not a regular
// file or cannot be opened or read, Exception::tooLarge when it is over the limit. It reads
// as many bytes as the file held when it was opened: a file that grows meanwhile is read up to
// that size, one that shrinks up to its new end, and a file of the kernel's pseudo file systems,
// which say they hold nothing (/proc), reads as empty.
QByteArray readWholeFile(const QString &fileName, qint64 limit = maxFileBytes);

// True when the file is a regular file that can be opened for reading.
bool canOpenForReading(const QString &fileName);

// Replaces a file with the given bytes through QSaveFile: until the final commit the old file
// stays untouched, so a failed write never destroys it. Where the folder refuses the temporary
// file but the file itself can be written, the file is written in place, its old bytes kept in
// memory and written back if the write fails. Throws Exception::cannotCreate when the file
// cannot be opened for writing or exists and is not a regular file, Exception::writeError
// when writing or committing fails, and Exception::mayBeDamaged when an in-place write failed
// and so did writing the old bytes back.
void writeWholeFile(const QString &fileName, const QByteArray &bytes);

// True when the file could be opened for writing; creates, empties or truncates nothing, and
// opens nothing that is not a regular file.
bool canOpenForWriting(const QString &fileName);

// Seam for tests: the hook is asked before each step of writeWholeFile and makes it fail by
// returning true. Writes go out in chunks, so a hook can fail the n-th one.
// Temporary: the folder refuses the temporary file beside the file. WriteBack: the old bytes
// written back after a failed in-place write, in chunks too.
enum class WriteStep { Open, Temporary, Write, Commit, WriteBack };
using WriteFaultHook = std::function<bool(WriteStep step, int writeIndex)>;
void setWriteFaultHook(WriteFaultHook hook);
constexpr qsizetype writeChunkSize = 1 << 20;

// Seam for tests: while set, the hook is asked once readWholeFile has opened a file, and makes
// the read fail by returning true, as a disk error would after the file was found readable.
using ReadFaultHook = std::function<bool(const QString &fileName)>;
void setReadFaultHook(ReadFaultHook hook);
