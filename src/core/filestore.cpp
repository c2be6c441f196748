#include "core/filestore.h"

#include "core/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
WriteFaultHook &faultHook()
{
    static WriteFaultHook current;
    return current;
}

bool injectedFault(WriteStep step, int writeIndex = 0)
{
    return faultHook() && faultHook()(step, writeIndex);
}

ReadFaultHook &readFaultHook()
{
    static ReadFaultHook current;
    return current;
}
} // namespace

void setWriteFaultHook(WriteFaultHook hook)
{
    faultHook() = std::move(hook);
}

void setReadFaultHook(ReadFaultHook hook)
{
    readFaultHook() = std::move(hook);
}

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception::cannotOpen(fileName);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || (readFaultHook() && readFaultHook()(fileName)))
        throw Exception::cannotOpen(fileName);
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
    const auto writeAll = [&file](const QByteArray &data, bool injectFaults) {
        int writeIndex = 0;
        for (qsizetype offset = 0; offset < data.size(); offset += writeChunkSize, ++writeIndex) {
            const qsizetype length = qMin(writeChunkSize, data.size() - offset);
            if ((injectFaults && injectedFault(WriteStep::Write, writeIndex))
                || file.write(data.constData() + offset, length) != length)
                return false;
        }
        return file.resize(data.size()) && file.flush();
    };
    if (writeAll(bytes, true))
        return;
    file.seek(0);
    writeAll(old, false);
    throw Exception::writeError();
}
} // namespace

void writeWholeFile(const QString &fileName, const QByteArray &bytes)
{
    if (injectedFault(WriteStep::Open))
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
    if (QFileInfo(fileName).isDir())
        return false;
    // O_CREAT without O_TRUNC would create an empty file, so probe an existing file in place
    // and a new one through its folder.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT)
        return false;
    const QFileInfo info(fileName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0 && QFileInfo(info.absolutePath()).isDir();
}
