#include "core/processgroup.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Our end of the guard's socket, -1 while no guard runs. Each message on it is the id of a new
// group; its end of file, which comes when we end however we end, tells the guard to kill them.
int guardSocket = -1;

// Far more groups than one person runs at once; a group beyond it keeps its parent-death signal.
constexpr int guardCapacity = 1024;
// How often the guard forgets the groups that ended, so that it never kills a group that took
// the id of one of ours later.
constexpr int guardPruneMs = 500;

bool groupExists(pid_t group)
{
    return ::kill(-group, 0) == 0 || errno != ESRCH;
}

// The guard's whole life, in a fork of ours that did not exec: other threads' locks may have been
// copied held, so it makes only async-signal-safe calls and allocates nothing.
[[noreturn]] void guardGroups(int socket, int ourEnd)
{
    ::close(ourEnd);
    // Out of our session: the Ctrl+C or hang-up of our terminal that ends us must not end the
    // guard before it has done its work.
    ::setsid();
    // Holding nothing else of ours, it keeps no tool's output pipe or emulator's input open.
    if (::dup2(socket, STDIN_FILENO) == STDIN_FILENO) {
        socket = STDIN_FILENO;
        ::close_range(STDIN_FILENO + 1, ~0U, 0);
    }
    static pid_t groups[guardCapacity];
    int count = 0;
    for (;;) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, guardPruneMs) > 0) {
            pid_t group = 0;
            const ssize_t size = ::recv(socket, &group, sizeof group, 0);
            if (size == 0 || (size < 0 && errno != EINTR))
                break;
            if (size == sizeof group && group > 0 && count < guardCapacity)
                groups[count++] = group;
        }
        count = int(std::remove_if(groups, groups + count, [](pid_t group) { return !groupExists(group); }) - groups);
    }
    for (int i = 0; i < count; ++i)
        ::kill(-groups[i], SIGKILL);
    ::_exit(0);
}
// The program's side between fork and exec. Qt starts programs with vfork semantics: this runs
// in our memory, on our stack, while we wait. So it makes system calls only, straight, and is
// left out of the sanitizers' instrumentation, whose bookkeeping in shared memory would be
// ours to trip over after the exec.
__attribute__((no_sanitize("address", "undefined"))) void prepareChild(int guard, pid_t parent, int output)
{
    // A group of its own, so that the signals reach the program's children too.
    ::syscall(SYS_setpgid, 0, 0);
    ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    // Had we ended before the line above, nobody would send that signal.
    if (::syscall(SYS_getppid) != parent)
        ::syscall(SYS_exit_group, 127);
    // Registered before the program runs, so that nothing it starts escapes the guard. A guard
    // that is gone or stuck holds nothing up.
    const pid_t group = pid_t(::syscall(SYS_getpid));
    if (guard >= 0)
        ::syscall(SYS_sendto, guard, &group, sizeof group, MSG_NOSIGNAL | MSG_DONTWAIT, nullptr, 0);
    if (output < 0)
        return;
    for (const int channel : {STDOUT_FILENO, STDERR_FILENO}) {
        // Already there (we started without that channel): dup2 would keep it close-on-exec, and
        // the program would lose the channel.
        if (output == channel)
            ::syscall(SYS_fcntl, channel, F_SETFD, 0);
        else
            ::syscall(SYS_dup2, output, channel);
    }
}
} // namespace

ProcessGroup::ProcessGroup(QObject *parent) : QObject(parent)
{
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, &ProcessGroup::killGroup);
}

ProcessGroup::~ProcessGroup()
{
    // Whoever listened is going or gone.
    m_process.disconnect();
    end();
}

bool ProcessGroup::startGuard()
{
    if (guardSocket >= 0)
        return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // Forked twice, so that the guard is nobody's child to reap but the system's.
    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t guard = ::fork();
        if (guard == 0)
            guardGroups(ends[1], ends[0]);
        ::_exit(guard < 0 ? 1 : 0);
    }
    ::close(ends[1]);
    int status = 0;
    while (middle > 0 && ::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (middle < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(ends[0]);
        return false;
    }
    guardSocket = ends[0];
    return true;
}

void ProcessGroup::start()
{
    startGuard();
    const int guard = guardSocket;
    const pid_t parent = ::getpid();
    const int output = m_outputChannel;
    m_process.setChildProcessModifier([guard, parent, output] { prepareChild(guard, parent, output); });
    m_process.start();
    m_id = m_process.processId();
}

void ProcessGroup::stop()
{
    if (m_id <= 0 || m_stopping)
        return;
    m_stopping = true;
    ::kill(-pid_t(m_id), SIGTERM);
    m_killDeadline.setRemainingTime(m_stopGrace);
    m_killTimer.start(m_stopGrace);
}

// The id stays the group's while any process of it lives. Should all be gone, another group
// could take it before this kill only if the system handed out every other id in between.
void ProcessGroup::killGroup()
{
    m_killTimer.stop();
    // A group id of 0 would mean our own group.
    if (m_id > 0)
        ::kill(-pid_t(m_id), SIGKILL);
}

void ProcessGroup::end()
{
    const bool running = m_process.state() != QProcess::NotRunning;
    if (!running && !m_stopping)
        return; // never started, or ended by itself
    stop();
    if (running)
        m_process.waitForFinished(int(m_killDeadline.remainingTime()));
    killGroup();
    m_process.waitForFinished(-1);
}

void ProcessGroup::discard()
{
    m_process.disconnect();
    stop();
    setParent(QCoreApplication::instance());
    if (m_killTimer.isActive())
        connect(&m_killTimer, &QTimer::timeout, this, &QObject::deleteLater);
    else
        deleteLater();
}
