#include "core/filestore.h"

#include "core/exception.h"
#include "core/filedescriptor.h"
#include "core/testseam.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Something that exists and is not a regular file (or a link to one): a folder, FIFO, socket
// or device. Asked without opening it, since opening a FIFO waits for its other end and
// opening some devices acts on them.
bool existsAsSpecialFile(const QFileInfo &info)
{
    return info.exists() && !info.isFile();
}

// An open descriptor of a regular file, or the reason there is none. O_NONBLOCK keeps open()
// from waiting for the other end of a FIFO put in place of the file after it was looked at;
// the descriptor is then checked again, so such a FIFO is refused, never read or written.
class RegularFile
{
public:
    RegularFile(const QString &fileName, int accessMode)
        : m_descriptor(::open(QFile::encodeName(fileName).constData(), accessMode | O_NONBLOCK | O_CLOEXEC))
    {
        if (!m_descriptor.isOpen()) {
            m_error = errno;
        } else if (::fstat(m_descriptor.get(), &m_status) != 0 || !S_ISREG(m_status.st_mode)) {
            m_descriptor.close();
            m_error = EINVAL;
        }
    }

    bool isOpen() const { return m_descriptor.isOpen(); }
    int error() const { return m_error; } // errno of the failed open, EINVAL when not regular
    int descriptor() const { return m_descriptor.get(); }
    qint64 size() const { return m_status.st_size; }

private:
    FileDescriptor m_descriptor;
    int m_error = 0;
    struct stat m_status = {};
};

using WriteFaultSeam = TestSeam<struct WriteFaultTag, bool(WriteStep, int)>;
using ReadFaultSeam = TestSeam<struct ReadFaultTag, bool(const QString &)>;

bool injectedFault(WriteStep step, int writeIndex = 0)
{
    const WriteFaultHook &hook = WriteFaultSeam::hook();
    return hook && hook(step, writeIndex);
}
} // namespace

void setWriteFaultHook(WriteFaultHook hook)
{
    WriteFaultSeam::set(std::move(hook));
}

void setReadFaultHook(ReadFaultHook hook)
{
    ReadFaultSeam::set(std::move(hook));
}

void checkReadable(const QString &fileName, qint64 limit)
{
    const QFileInfo info(fileName);
    if (existsAsSpecialFile(info))
        throw Exception::cannotOpen(fileName);
    if (info.size() > limit)
        throw Exception::tooLarge(fileName, info.size(), limit);
}

QByteArray readWholeFile(const QString &fileName, qint64 limit)
{
    checkReadable(fileName, limit);
    const RegularFile file(fileName, O_RDONLY);
    if (!file.isOpen() || (ReadFaultSeam::hook() && ReadFaultSeam::hook()(fileName)))
        throw Exception::cannotOpen(fileName);
    if (file.size() > limit)
        throw Exception::tooLarge(fileName, file.size(), limit);
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::read(file.descriptor(), bytes.data() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw Exception::cannotOpen(fileName);
        if (count == 0)
            break; // the file shrank since it was opened
        done += count;
    }
    bytes.truncate(done);
    return bytes;
}

namespace {
void writeInPlace(const QString &fileName, const QByteArray &bytes)
{
    // Its old bytes are kept, to be written back should the write fail half-way.
    const QByteArray old = readWholeFile(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        throw Exception::cannotCreate(fileName);
    const auto writeAll = [&file](const QByteArray &data, WriteStep step) {
        int writeIndex = 0;
        for (qsizetype offset = 0; offset < data.size(); offset += writeChunkSize, ++writeIndex) {
            const qsizetype length = qMin(writeChunkSize, data.size() - offset);
            if (injectedFault(step, writeIndex) || file.write(data.constData() + offset, length) != length)
                return false;
        }
        return file.resize(data.size()) && file.flush();
    };
    if (writeAll(bytes, WriteStep::Write))
        return;
    // Half old, half new on the disk unless the old bytes go back whole.
    if (!file.seek(0) || !writeAll(old, WriteStep::WriteBack))
        throw Exception::mayBeDamaged(fileName);
    throw Exception::writeError();
}
} // namespace

bool canOpenForReading(const QString &fileName)
{
    return !existsAsSpecialFile(QFileInfo(fileName)) && RegularFile(fileName, O_RDONLY).isOpen();
}

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes a new file and renames it over the old: it would replace a FIFO or a
    // device by a regular file rather than write into it.
    if (existsAsSpecialFile(QFileInfo(fileName)) || injectedFault(WriteStep::Open))
        throw Exception::cannotCreate(fileName);
    QSaveFile file(fileName);
    if (injectedFault(WriteStep::Temporary) || !file.open(QIODevice::WriteOnly)) {
        // The folder refuses the temporary file, but the file itself may take the new bytes.
        if (QFileInfo(fileName).isFile() && canOpenForWriting(fileName)) {
            writeInPlace(fileName, bytes);
            return;
        }
        throw Exception::cannotCreate(fileName);
    }

    int writeIndex = 0;
    for (qsizetype offset = 0; offset < bytes.size(); offset += writeChunkSize, ++writeIndex) {
        const qsizetype length = qMin(writeChunkSize, bytes.size() - offset);
        if (injectedFault(WriteStep::Write, writeIndex)
            || file.write(bytes.constData() + offset, length) != length) {
            file.cancelWriting();
            throw Exception::writeError();
        }
    }
    if (injectedFault(WriteStep::Commit)) {
        file.cancelWriting();
        throw Exception::writeError();
    }
    if (!file.commit())
        throw Exception::writeError();
}

bool canOpenForWriting(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (existsAsSpecialFile(info))
        return false;
    // O_CREAT without O_TRUNC would create an empty file, so probe an existing file in place
    // and a new one through its folder.
    const RegularFile existing(fileName, O_WRONLY);
    if (existing.isOpen())
        return true;
    if (existing.error() != ENOENT)
        return false;
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 && QFileInfo(info.absolutePath()).isDir();
}
