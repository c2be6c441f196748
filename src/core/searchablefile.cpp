/*
 * Opens and reads a file for a search with POSIX calls. The constructor opens read-only and
 * non-blocking, so a FIFO does not hold it waiting for a writer. It then checks with fstat on the
 * open descriptor, not the path, that the file is regular, and closes it otherwise. read returns
 * that status unchanged, or reads the first block, stops there if the block holds a NUL, and only
 * then reads the rest. The size it reads comes from the fstat at open.
 */
#include "core/searchablefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Reads until `size` bytes are in or the file ends; -1 on a read error.
qsizetype readFully(int descriptor, char *into, qsizetype size)
{
    // A short read does not end the loop and EINTR is retried. Only a zero return ends it early,
    // so the result is below `size` when the file ended sooner.
    qsizetype done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor, into + done, size_t(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += count;
    }
    return done;
}
} // namespace

bool looksBinary(QByteArrayView bytes)
{
    // Only the first binaryProbeBytes are looked at; a NUL later in the file does not make it
    // binary.
    return std::memchr(bytes.data(), 0, size_t(std::min(bytes.size(), binaryProbeBytes))) != nullptr;
}

std::optional<FileId> fileIdOf(const QByteArray &nativePath)
{
    struct stat info = {};
    // stat follows links, so two paths to one file give the same device and inode.
    if (::stat(nativePath.constData(), &info) != 0)
        return std::nullopt;
    return FileId{quint64(info.st_dev), quint64(info.st_ino)};
}

SearchableFile::SearchableFile(const QByteArray &nativePath)
    : m_descriptor(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
    // Checking the opened descriptor tests the file actually opened, not whatever the path names
    // afterwards.
    if (!m_descriptor.isOpen() || ::fstat(m_descriptor.get(), &m_info) != 0)
        m_status = FileRead::Unreadable;
    else if (!S_ISREG(m_info.st_mode))
        m_status = FileRead::NotRegularFile;
    if (m_status != FileRead::Done)
        m_descriptor.close();
}

FileRead SearchableFile::read(QByteArray &bytes, qint64 limit)
{
    if (m_status != FileRead::Done)
        return m_status;
    // The size is compared before anything is allocated.
    if (m_info.st_size > limit)
        return FileRead::TooLarge;
    bytes.resize(qsizetype(m_info.st_size));
    const qsizetype first = readFully(m_descriptor.get(), bytes.data(), std::min(bytes.size(), binaryProbeBytes));
    if (first < 0)
        return FileRead::Unreadable;
    if (looksBinary(QByteArrayView(bytes).first(first)))
        return FileRead::Binary;
    qsizetype done = first;
    // A first read shorter than the probe means the file already ended there, so there is nothing
    // more to read.
    if (first == binaryProbeBytes) {
        const qsizetype rest = readFully(m_descriptor.get(), bytes.data() + first, bytes.size() - first);
        if (rest < 0)
            return FileRead::Unreadable;
        done += rest;
    }
    // Drops the tail that was never filled when the file shrank after it was opened.
    bytes.truncate(done);
    return FileRead::Done;
}
