// Running one tool: its exit status, its output as it comes, its folder and process group, the
// Running window for a long run and its Stop, a quit during a run, and the windows kept open
// meanwhile.
#include "support/fixtures.h"
#include "toolrun/runningdialog.h"
#include "toolrun/toolrunner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {
// A process that no longer runs: gone, or a zombie that nobody has reaped yet.
bool processGone(qint64 pid)
{
    // A process whose stat file cannot be opened no longer exists, and counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The last ')' ends the command name, which may itself hold brackets or spaces; the state
    // letter follows after a space.
    const int afterName = line.lastIndexOf(')');
    // Without a ')' the process counts as still there.
    return afterName >= 0 && line.mid(afterName + 2, 1) == "Z";
}

// Reads the whitespace-separated numbers a fixture wrote; a file that cannot be opened gives an
// empty list.
QList<qint64> pidsIn(const QString &fileName)
{
    QFile file(fileName);
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &word : file.readAll().simplified().split(' '))
            pids << word.toLongLong();
    }
    return pids;
}

// Calls `check` every few milliseconds while a run waits, until it returns true.
class Poller
{
public:
    // Checks run only while some event loop turns, such as the one run() waits in; after the first
    // true the timer stops and the check is not called again.
    explicit Poller(std::function<bool()> check) : m_check(std::move(check))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_check())
                m_timer.stop();
        });
        // Every 20 ms, from construction until the check succeeds or the poller is destroyed at
        // the end of its scope.
        m_timer.start(20);
    }

private:
    std::function<bool()> m_check;
    QTimer m_timer;
};

// Null unless the active modal widget is a Running window.
RunningDialog *runningDialog()
{
    return qobject_cast<RunningDialog *>(QApplication::activeModalWidget());
}

// Kills the processes named in a file after a while. Should a run wrongly wait for children
// that a tool leaves behind, it ends then, and the test fails instead of hanging until CTest's
// timeout.
class KillAfter
{
public:
    // The file is read only when the timer fires, so the ids a tool writes after construction are
    // included; if the guard leaves scope first, nothing is killed.
    KillAfter(const QString &pidFile, int milliseconds)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [pidFile] {
            for (qint64 pid : pidsIn(pidFile))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
        // Fires only while an event loop turns, such as the one inside a waiting run.
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
};
} // namespace

class TestToolRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exitCode_data();
    void exitCode();
    void couldNotStart_data();
    void couldNotStart();
    void deathBySignalIsNeverSuccess_data();
    void deathBySignalIsNeverSuccess();
    void stdoutAndStderrKeepTheirOrder();
    void runsInTheGivenFolderInAGroupOfItsOwn();
    void inputIsEmpty();
    void bytesArriveUnchanged();
    void floodWithoutLineEndsArrivesWhole();
    void runEndsWhenTheToolEndsNotWhenItsOutputCloses();
    void runEndsWhenTheToolEndsThoughAChildKeepsTheOutput();
    void runningWindowOnlyForLongRuns_data();
    void runningWindowOnlyForLongRuns();
    void stopEndsTheToolAndItsChildren_data();
    void stopEndsTheToolAndItsChildren();
    void quitWhileAToolRunsEndsItsGroup_data();
    void quitWhileAToolRunsEndsItsGroup();
    void escapeInTheRunningWindowStops();
    void windowsStayOpenWhileAToolRuns();
    void secondRunWhileOneWaitsIsRefused();

private:
    // Runs a fixture script under its own name, optionally in a given working folder.
    ToolResult runFixture(const QString &name, const QStringList &arguments,
                          const QString &folder = QString());

    // Parent of the runner, and the window whose close is refused while a tool runs.
    std::unique_ptr<QWidget> m_window;
    ToolRunner *m_runner = nullptr;
    // Every byte reported by outputArrived, joined in arrival order.
    QByteArray m_output;
    // Process ids that cleanup kills, whatever the test's result.
    QList<qint64> m_leftovers;
};

void TestToolRunner::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_window->show();
    // Parented to the window, so cleanup destroys it together with the window.
    m_runner = new ToolRunner(m_window.get());
    // Output is collected through the signal alone; run itself returns only the result.
    connect(m_runner, &ToolRunner::outputArrived, this,
            [this](const QByteArray &bytes) { m_output += bytes; });
    m_output.clear();
}

void TestToolRunner::cleanup()
{
    // Kills leftover processes before the window goes, so a failing test leaves no process
    // running.
    for (qint64 pid : std::as_const(m_leftovers))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    m_leftovers.clear();
    m_window.reset();
}

ToolResult TestToolRunner::runFixture(const QString &name, const QStringList &arguments,
                                      const QString &folder)
{
    // The fixture's file name doubles as the name the runner is given for the tool.
    return m_runner->run(fixture(name), arguments, folder, name);
}

void TestToolRunner::exitCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // Each exit code is named in the reason, 0 included.
    QTest::newRow("success") << 0 << "exit code 0";
    QTest::newRow("one") << 1 << "exit code 1";
    QTest::newRow("command not found") << 127 << "exit code 127";
    QTest::newRow("highest") << 255 << "exit code 255";
}

void TestToolRunner::exitCode()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    const ToolResult result = runFixture(QStringLiteral("exit_with.sh"), {QString::number(code)});
    QCOMPARE(result.outcome, ToolResult::Outcome::Exited);
    QCOMPARE(result.exitCode, code);
    QCOMPARE(result.succeeded(), code == 0);
    QCOMPARE(failureReason(result), reason);
    // The output, as exit_with.sh prints it, must arrive complete and unchanged.
    QCOMPARE(m_output, QByteArray("exiting with " + QByteArray::number(code) + "\n"));
    QVERIFY(!m_runner->isRunning());
}

void TestToolRunner::couldNotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no such program") << QStringLiteral("/nonexistent/tool") << QString();
    QTest::newRow("not executable") << fixture(QString()) << QString();
    // The program exists, but the missing working folder alone must keep it from starting.
    QTest::newRow("no such folder") << fixture(QStringLiteral("exit_with.sh"))
                                    << QStringLiteral("/nonexistent/folder");
}

void TestToolRunner::couldNotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    // Given the argument "0", so a start that succeeded would exit with 0 and fail the outcome
    // check.
    const ToolResult result = m_runner->run(program, {QStringLiteral("0")}, folder, program);
    QCOMPARE(result.outcome, ToolResult::Outcome::CouldNotStart);
    QVERIFY(!result.succeeded());
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(failureReason(result), QStringLiteral("could not start"));
    // A run that never started reports no output at all.
    QVERIFY(m_output.isEmpty());
    QVERIFY(!m_runner->isRunning());
}

void TestToolRunner::deathBySignalIsNeverSuccess_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("signal");
    QTest::newRow("TERM") << "TERM" << int(SIGTERM);
    QTest::newRow("KILL") << "KILL" << int(SIGKILL);
    QTest::newRow("SEGV") << "SEGV" << int(SIGSEGV);
}

void TestToolRunner::deathBySignalIsNeverSuccess()
{
    QFETCH(QString, name);
    QFETCH(int, signal);
    QTemporaryDir folder;
    // Run in a temporary folder, so anything the dying tool leaves in its working folder is
    // removed with it.
    const ToolResult result = runFixture(QStringLiteral("kill_self.sh"), {name}, folder.path());
    QCOMPARE(result.outcome, ToolResult::Outcome::Stopped);
    // The signal the tool died of is reported as a number, with the outcome Stopped.
    QCOMPARE(result.signal, signal);
    QVERIFY(!result.succeeded());
    QCOMPARE(failureReason(result), QStringLiteral("stopped"));
    QCOMPARE(m_output, QByteArray("about to die\n"));
}

void TestToolRunner::stdoutAndStderrKeepTheirOrder()
{
    // 300 rounds of one stdout line and one stderr line each.
    const ToolResult result = runFixture(QStringLiteral("interleave.sh"), {QStringLiteral("300")});
    QVERIFY(result.succeeded());
    QByteArray expected;
    for (int i = 1; i <= 300; ++i)
        expected += "out " + QByteArray::number(i) + "\nerr " + QByteArray::number(i) + "\n";
    // The exact interleaving is kept, so both streams come in through a single channel.
    QCOMPARE(m_output, expected);
}

void TestToolRunner::runsInTheGivenFolderInAGroupOfItsOwn()
{
    QTemporaryDir parent;
    // A folder name with a space, ';' and '$(x)', which would be split or run if it passed through
    // a shell.
    const QString folder = parent.filePath(QStringLiteral("my games; $(x)"));
    QVERIFY(QDir().mkpath(folder));
    const ToolResult result = runFixture(QStringLiteral("print_place.sh"), {}, folder);
    QVERIFY(result.succeeded());
    const QList<QByteArray> lines = m_output.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    // Compared as a canonical path, since the temporary folder's path may go through links.
    QCOMPARE(QString::fromLocal8Bit(lines[0]), QDir(folder).canonicalPath());
    const QList<QByteArray> ids = lines[1].split(' ');
    QCOMPARE(ids.size(), 2);
    // The two ids on the second line must be equal and differ from the test's own process group.
    QCOMPARE(ids[1], ids[0]);
    QVERIFY(ids[1].toLongLong() != ::getpgrp());
}

void TestToolRunner::inputIsEmpty()
{
    // cat would wait for ever on an open keyboard channel.
    const ToolResult result = m_runner->run(QStringLiteral("/bin/cat"), {}, QString(), QStringLiteral("cat"));
    QVERIFY(result.succeeded());
    QVERIFY(m_output.isEmpty());
}

void TestToolRunner::bytesArriveUnchanged()
{
    QVERIFY(runFixture(QStringLiteral("print_bytes.sh"), {}).succeeded());
    // Bytes arrive exactly as written, invalid UTF-8 included; decoding is left to the pane.
    QCOMPARE(m_output, QByteArray("caf\xc3\xa9 \xff\xfe end\n"));
}

void TestToolRunner::floodWithoutLineEndsArrivesWhole()
{
    const qsizetype size = 50 * 1000 * 1000;
    int chunks = 0;
    // Counts reports alongside the collector that init connects.
    connect(m_runner, &ToolRunner::outputArrived, this, [&chunks] { ++chunks; });
    const ToolResult result = runFixture(QStringLiteral("flood.sh"), {QString::number(size)});
    QVERIFY(result.succeeded());
    QCOMPARE(m_output.size(), size);
    // Every one of the 50 million bytes is an 'x'; none is lost or added.
    QCOMPARE(m_output.count('x'), size);
    // Delivered as it arrives, not held back until the end.
    QVERIFY(chunks > 1);
}

void TestToolRunner::runEndsWhenTheToolEndsNotWhenItsOutputCloses()
{
    // The tool closes its output, goes on for 0.6 s, then exits with 4.
    const ToolResult result = runFixture(QStringLiteral("close_output.sh"), {QStringLiteral("0.6")});
    QCOMPARE(result.outcome, ToolResult::Outcome::Exited);
    QCOMPARE(result.exitCode, 4);
    // The run lasts at least the 0.6 s, so it waited for the tool's exit rather than the closed
    // output.
    QVERIFY2(result.elapsedMs >= 600, qPrintable(QString::number(result.elapsedMs)));
    QCOMPARE(m_output, QByteArray("closing output\n"));
}

void TestToolRunner::runEndsWhenTheToolEndsThoughAChildKeepsTheOutput()
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("child"));
    // Ends the child after 10 s should the run wait for it, so the elapsed-time check fails
    // instead of the test hanging.
    const KillAfter guard(pidFile, 10000);
    const ToolResult result = runFixture(QStringLiteral("leave_child.sh"), {pidFile});
    // Recorded for cleanup, which kills the child the test leaves behind.
    m_leftovers = pidsIn(pidFile);
    QVERIFY(result.succeeded());
    QVERIFY2(result.elapsedMs < 10000, qPrintable(QString::number(result.elapsedMs)));
    QCOMPARE(m_output, QByteArray("leaving\n"));
    // A tool that ended by itself keeps the children it chose to leave running.
    QCOMPARE(m_leftovers.size(), 1);
    // The child is still running after the run has returned.
    QVERIFY(!processGone(m_leftovers[0]));
}

void TestToolRunner::runningWindowOnlyForLongRuns_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<bool>("shown");
    // Each row gives the dialog delay in ms, the tool's sleep in seconds and whether the window
    // appears: 0.1 s against a 1000 ms delay stays hidden, 0.8 s against 200 ms shows.
    QTest::newRow("quick tool") << 1000 << "0.1" << false;
    QTest::newRow("slow tool") << 200 << "0.8" << true;
}

void TestToolRunner::runningWindowOnlyForLongRuns()
{
    QFETCH(int, delay);
    QFETCH(QString, seconds);
    QFETCH(bool, shown);
    m_runner->setDialogDelay(delay);
    bool seen = false;
    QStringList names;
    // Records the window's texts the first time it is found, while the run waits.
    Poller poller([&] {
        RunningDialog *dialog = runningDialog();
        if (!dialog)
            return false;
        seen = true;
        names = QStringList{dialog->windowTitle(), dialog->accessibleName(),
                            dialog->stopButton()->text(), dialog->stopButton()->accessibleName()};
        return true;
    });
    const ToolResult result = runFixture(QStringLiteral("sleep_then_exit.sh"), {seconds});
    QVERIFY(result.succeeded());
    QCOMPARE(seen, shown);
    if (shown) {
        QCOMPARE(names, (QStringList{QStringLiteral("Running ..."), QStringLiteral("Running ..."),
                                     QStringLiteral("Stop"), QStringLiteral("Stop")}));
    }
    // The window goes away by itself when the tool ends.
    QVERIFY(!QApplication::activeModalWidget());
    // No Running window remains as a child of the window.
    QVERIFY(m_window->findChildren<RunningDialog *>().isEmpty());
}

void TestToolRunner::stopEndsTheToolAndItsChildren_data()
{
    QTest::addColumn<QString>("mode");
    // Each mode is passed to spawn_child.sh and decides whether the tool or its child ignores
    // SIGTERM.
    QTest::newRow("tool obeys SIGTERM") << QString();
    QTest::newRow("tool ignores SIGTERM") << QStringLiteral("ignore-term");
    QTest::newRow("its child ignores SIGTERM") << QStringLiteral("child-ignores-term");
}

void TestToolRunner::stopEndsTheToolAndItsChildren()
{
    QFETCH(QString, mode);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pids"));
    m_runner->setDialogDelay(100);
    // The grace is kept short, so the rows where SIGTERM is ignored still end quickly.
    m_runner->setStopGrace(300);
    // Stop is pressed only once the window is up and the tool has written its pids, so both
    // processes are known before the stop.
    Poller poller([&] {
        RunningDialog *dialog = runningDialog();
        if (!dialog || !QFile::exists(pidFile))
            return false;
        m_leftovers = pidsIn(pidFile);
        dialog->stopButton()->click();
        return true;
    });
    const KillAfter guard(pidFile, 20000);
    const ToolResult result = runFixture(QStringLiteral("spawn_child.sh"), {pidFile, mode});
    QCOMPARE(result.outcome, ToolResult::Outcome::Stopped);
    // A stop by the user reports no signal, unlike a tool that killed itself.
    QCOMPARE(result.signal, 0);
    QVERIFY(!result.succeeded());
    // Two ids: the tool's and its child's.
    QCOMPARE(m_leftovers.size(), 2);
    for (qint64 pid : std::as_const(m_leftovers))
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestToolRunner::quitWhileAToolRunsEndsItsGroup_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("tool ignores SIGTERM") << QStringLiteral("ignore-term");
    QTest::newRow("its child ignores SIGTERM") << QStringLiteral("child-ignores-term");
}

void TestToolRunner::quitWhileAToolRunsEndsItsGroup()
{
    QFETCH(QString, mode);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pids"));
    m_runner->setDialogDelay(100);
    m_runner->setStopGrace(300);
    Poller poller([&] {
        if (!runningDialog() || !QFile::exists(pidFile))
            return false;
        m_leftovers = pidsIn(pidFile);
        // Asks the application to quit while the run still waits.
        QCoreApplication::exit(0);
        return true;
    });
    const KillAfter guard(pidFile, 20000);
    const ToolResult result = runFixture(QStringLiteral("spawn_child.sh"), {pidFile, mode});
    const bool gone = [this] {
        // No event loop runs after a quit: the run's end alone must have ended them.
        const QDeadlineTimer deadline(5000);
        // Polled with sleeps rather than QTRY, since QTRY needs an event loop.
        while (!std::all_of(m_leftovers.cbegin(), m_leftovers.cend(), processGone)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(10); // between two looks
        }
        return true;
    }();
    // QCoreApplication::exit keeps every later event loop from running until the application's
    // own loop has run once: that of the next test would end at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QCOMPARE(result.outcome, ToolResult::Outcome::Stopped);
    QCOMPARE(m_leftovers.size(), 2);
    QVERIFY(gone);
    // The whole run, grace included, stays under five seconds.
    QVERIFY2(result.elapsedMs < 5000, qPrintable(QString::number(result.elapsedMs)));
}

void TestToolRunner::escapeInTheRunningWindowStops()
{
    // A delay of 0 brings the window up as soon as the wait begins.
    m_runner->setDialogDelay(0);
    Poller poller([] {
        RunningDialog *dialog = runningDialog();
        if (!dialog)
            return false;
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Asking again while it stops changes nothing.
        dialog->close();
        return true;
    });
    const ToolResult result = runFixture(QStringLiteral("sleep_then_exit.sh"), {QStringLiteral("30")});
    QCOMPARE(result.outcome, ToolResult::Outcome::Stopped);
    // A 30 s sleep that ends well before 20 s must have been stopped.
    QVERIFY(result.elapsedMs < 20000);
}

void TestToolRunner::windowsStayOpenWhileAToolRuns()
{
    // Starts true, so a close that is never tried fails the test too.
    bool closed = true;
    // Tried on the wait's first turn, long before the tool ends.
    connect(m_runner, &ToolRunner::started, this, [&] {
        // A zero-delay timer runs inside the run's wait, while the tool is still going; close
        // returns false when it is refused.
        QTimer::singleShot(0, this, [&] { closed = m_window->close(); });
    }, Qt::SingleShotConnection);
    QVERIFY(runFixture(QStringLiteral("sleep_then_exit.sh"), {QStringLiteral("0.4")}).succeeded());
    QVERIFY(!closed);
    QVERIFY(m_window->isVisible());
    // Afterwards the window closes as usual.
    QVERIFY(m_window->close());
}

void TestToolRunner::secondRunWhileOneWaitsIsRefused()
{
    // Stays default-constructed unless the nested call returns.
    ToolResult second;
    // Asked on the wait's first turn, long before the first tool ends.
    connect(m_runner, &ToolRunner::started, this, [&] {
        QTimer::singleShot(0, this, [&] {
            // A second run asked for from inside the first one's wait.
            second = runFixture(QStringLiteral("exit_with.sh"), {QStringLiteral("0")});
        });
    }, Qt::SingleShotConnection);
    const ToolResult first = runFixture(QStringLiteral("sleep_then_exit.sh"), {QStringLiteral("0.4")});
    QVERIFY(first.succeeded());
    // Refused as CouldNotStart, with a reason given.
    QCOMPARE(second.outcome, ToolResult::Outcome::CouldNotStart);
    QVERIFY(!second.error.isEmpty());
    // Only the first tool's output arrived, so the second never ran.
    QCOMPARE(m_output, QByteArray("slept 0.4\n"));
}

// Creates the application object and runs each private slot as a test, between init and cleanup.
QTEST_MAIN(TestToolRunner)
#include "test_toolrunner.moc"
