#pragma once

#include "core/filestore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The kinds of file that real disks hold, made at a path for a test: each must end in the text
// or in an error when opened or saved, never in a wait.
enum class FileKind { Regular, Missing, FifoAlone, FifoWithWriter, LinkToFifo, CharDevice, Folder, Socket, TooLarge };

// Makes them, and holds what keeps a FIFO's writer or a socket alive until it goes.
class SpecialFiles
{
public:
    static inline const QByteArray regularText = "old\r\n";
    static inline const QByteArray queued = "queued in the FIFO";

    SpecialFiles() = default;
    ~SpecialFiles()
    {
        for (const int descriptor : std::as_const(m_held))
            ::close(descriptor);
    }
    SpecialFiles(const SpecialFiles &) = delete;
    SpecialFiles &operator=(const SpecialFiles &) = delete;

    // The path to use: the one given, or /dev/zero for a device. Empty when it could not be made.
    QString make(FileKind kind, const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case FileKind::Regular: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(regularText) == regularText.size() ? path : QString();
        }
        case FileKind::Missing:
            return path;
        case FileKind::FifoAlone:
            return ::mkfifo(name.constData(), 0644) == 0 ? path : QString();
        case FileKind::FifoWithWriter: {
            if (::mkfifo(name.constData(), 0644) != 0)
                return QString();
            // Both ends in one descriptor: the FIFO has a writer, a reader and bytes to read.
            const int both = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            if (both < 0)
                return QString();
            m_held << both;
            return ::write(both, queued.constData(), queued.size()) == queued.size() ? path : QString();
        }
        case FileKind::LinkToFifo: {
            const QString fifo = path + QStringLiteral(".fifo");
            return ::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0 && QFile::link(fifo, path) ? path : QString();
        }
        case FileKind::CharDevice:
            return QStringLiteral("/dev/zero");
        case FileKind::Folder:
            return QDir().mkdir(path) ? path : QString();
        case FileKind::Socket: {
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (server < 0)
                return QString();
            m_held << server;
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            if (name.size() >= qsizetype(sizeof address.sun_path))
                return QString();
            qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
            const bool listening = ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                                && ::listen(server, 1) == 0;
            return listening ? path : QString();
        }
        case FileKind::TooLarge: {
            QFile file(path);
            // Sparse: it takes no room on the disk.
            return file.open(QIODevice::WriteOnly) && file.resize(maxFileBytes + 1) ? path : QString();
        }
        }
        return QString();
    }

    // Whether the FIFO with a writer still holds every byte put in it: nothing read it.
    bool queuedBytesUntouched() const
    {
        char buffer[64] = {};
        return !m_held.isEmpty() && ::read(m_held.first(), buffer, sizeof buffer) == queued.size()
            && QByteArray(buffer) == queued;
    }

    static bool isSpecial(const QString &path) { return QFileInfo::exists(path) && !QFileInfo(path).isFile(); }

private:
    QList<int> m_held;
};

Q_DECLARE_METATYPE(FileKind)
