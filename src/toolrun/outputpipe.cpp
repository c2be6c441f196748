#include "toolrun/outputpipe.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What one read takes at most.
constexpr qsizetype readSize = 64 * 1024;
// What the reader takes in one turn of the event loop at most, so that the window keeps
// answering while a tool floods the pipe.
constexpr qsizetype readPerTurn = 1024 * 1024;
// The pipe's size where the system allows it (Linux: up to /proc/sys/fs/pipe-max-size).
constexpr int pipeSize = 1024 * 1024;
} // namespace

OutputPipe::OutputPipe(QObject *parent) : QObject(parent) {}

OutputPipe::~OutputPipe() = default;

bool OutputPipe::open(QString *error)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_readEnd = FileDescriptor(ends[0]);
    m_writeEnd = FileDescriptor(ends[1]);
    const int readEnd = m_readEnd.get();
#ifdef F_SETPIPE_SZ
    ::fcntl(readEnd, F_SETPIPE_SZ, pipeSize); // a smaller pipe only wakes the reader more often
#endif
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (!read(readPerTurn))
            m_notifier->setEnabled(false);
    });
    return true;
}

void OutputPipe::closeWriteEnd()
{
    m_writeEnd.close();
}

void OutputPipe::readRestAndClose()
{
    if (!m_readEnd.isOpen())
        return;
    // All the tool wrote fits in the pipe; more is from children writing on.
    int held = pipeSize;
#ifdef F_GETPIPE_SZ
    held = std::max(::fcntl(m_readEnd.get(), F_GETPIPE_SZ), 0);
#endif
    read(held);
    delete m_notifier;
    m_notifier = nullptr;
    m_readEnd.close();
}

bool OutputPipe::read(qsizetype limit)
{
    for (qsizetype taken = 0; taken < limit;) {
        // The same memory each time, unless a receiver kept the previous chunk.
        m_buffer.resize(std::min(readSize, limit - taken));
        const ssize_t got = ::read(m_readEnd.get(), m_buffer.data(), size_t(m_buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0)
            return false;
        m_buffer.truncate(got);
        taken += got;
        emit outputArrived(m_buffer);
    }
    return true;
}
