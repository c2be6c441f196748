#pragma once

#include "core/filedescriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <optional>

#include <sys/stat.h>

// Text never holds a NUL byte: a file with one in its first block is binary, and not searched.
constexpr qsizetype binaryProbeBytes = 8192;
bool looksBinary(QByteArrayView bytes);

// Which file a path leads to on the disk, links followed: two paths to one file give the same.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileId &other) const { return device == other.device && inode == other.inode; }
};
inline size_t qHash(const FileId &id, size_t seed = 0)
{
    return qHashMulti(seed, id.device, id.inode);
}
std::optional<FileId> fileIdOf(const QByteArray &nativePath);

enum class FileRead { Done, NotRegularFile, Unreadable, TooLarge, Binary };

// A file that a search looks into, opened as the file store opens files: only a regular file is
// read, and opening never waits for the other end of a FIFO, even one put in the file's place
// after its folder was read.
class SearchableFile
{
public:
    explicit SearchableFile(const QByteArray &nativePath);

    // Done while the file is open and regular, else why it is not.
    FileRead status() const { return m_status; }
    FileId id() const { return {quint64(m_info.st_dev), quint64(m_info.st_ino)}; }

    // Reads its bytes into `bytes`, as many as it held when opened (fewer when it shrank since):
    // none past `limit`, and no more than the first block of a binary file.
    FileRead read(QByteArray &bytes, qint64 limit);

private:
    FileDescriptor m_descriptor;
    struct stat m_info = {};
    FileRead m_status = FileRead::Done;
};
