#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

// Runs one program in a process group of its own, and sees to it that nothing of the group
// outlives us, however we end:
// - stop(): SIGTERM to the group now, SIGKILL to the group after a grace period, even when the
//   program itself has ended by then (a wrapper script whose child ignores SIGTERM);
// - destruction: the same at once and without an event loop (Quit): SIGTERM, a wait of at most
//   the grace period for the program, SIGKILL to the group;
// - a crash or a SIGKILL of ours: the program has a parent-death signal, and a small guard
//   process that we fork once kills every group registered with it when we are gone (a
//   parent-death signal does not reach the program's children).
// What leaves the group on purpose (setsid, setpgid) is beyond its reach.
class ProcessGroup : public QObject
{
    Q_OBJECT

public:
    explicit ProcessGroup(QObject *parent = nullptr);
    // Ends a group that runs or was stopped, as described above; a program that ended by itself
    // keeps the children it chose to leave running, until we end.
    ~ProcessGroup() override;

    // The process to set up (program, arguments, folder, channels) before start(), and to watch.
    // Its child process modifier is the group's own.
    QProcess &process() { return m_process; }
    // A descriptor of ours that the program gets as both its stdout and its stderr, in place of
    // the process object's channels (set them to ForwardedChannels); -1: none.
    void setOutputChannel(int descriptor) { m_outputChannel = descriptor; }
    void setStopGrace(int milliseconds) { m_stopGrace = milliseconds; }

    // Starts the program, once. Call it from the thread that lives as long as the program: the
    // parent-death signal comes when the thread that started the program ends.
    void start();
    // The group's id, which is the program's process id; kept after the program ended, 0 when
    // it never started.
    qint64 id() const { return m_id; }

    void stop();
    // Ends the group now, as destruction does, and waits for the program; needs no event loop.
    void end();
    // Stops the group and lets it go: this object disconnects from whoever listened to its
    // process, belongs to the application until the grace period is over, and then ends the
    // group and deletes itself. The application's own end ends it too.
    void discard();

    // Forks the guard now, while we are small: it keeps a copy of our memory as it was. start()
    // forks it too, when nobody did earlier. False when the system refused.
    static bool startGuard();

private:
    void killGroup();

    QProcess m_process;
    int m_outputChannel = -1;
    qint64 m_id = 0;
    int m_stopGrace = 2000;
    bool m_stopping = false;
    QDeadlineTimer m_killDeadline;
    QTimer m_killTimer;
};
