// The owner of a process group: the program in a group of its own, and every way the group
// ends: Stop (even when the program ended at SIGTERM but its child ignores it), a discarded
// group, destruction without an event loop, and the end of the process that owns it, by
// SIGKILL, by a crash, by an exit that skips every clean-up, or by returning from main.
#include "support/fixtures.h"
#include "core/processgroup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int testGrace = 300;

// A field of /proc/<pid>/stat after the command's name: 0 is the state, 3 the session.
QByteArray statField(qint64 pid, int field)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(field);
}

// Ended: no such process, or a zombie that only waits for whoever reaps orphans.
bool processGone(qint64 pid)
{
    const QByteArray state = statField(pid, 0);
    return state.isEmpty() || state == "Z";
}

bool allGone(const QList<qint64> &pids)
{
    return std::all_of(pids.begin(), pids.end(), processGone);
}

// Polls without an event loop, so that nothing but what already happened can end them.
bool goneWithoutEventLoop(const QList<qint64> &pids, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!allGone(pids)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10); // between two looks
    }
    return true;
}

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

// The guards that run this test program: forks of it that lead a session of their own.
QSet<qint64> guardsOfThisProgram()
{
    QSet<qint64> guards;
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const qint64 pid = name.toLongLong();
        if (pid > 0 && pid != QCoreApplication::applicationPid()
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == self
            && statField(pid, 3).toLongLong() == pid && !processGone(pid))
            guards << pid;
    }
    return guards;
}

// In a process of its own (this program started with --own): owns a group running
// spawn_child.sh, both ignoring SIGTERM, until told on stdin: "exit" leaves without any
// clean-up, "quit" returns from main, ending the group on the way. A signal may end it first.
int ownGroupUntilTold(int argc, char *argv[])
{
    const rlimit noCoreFile{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCoreFile);
    QCoreApplication application(argc, argv);
    ProcessGroup group;
    group.setStopGrace(testGrace);
    group.process().setProgram(QString::fromLocal8Bit(argv[2]));
    group.process().setArguments({QString::fromLocal8Bit(argv[3]), QStringLiteral("ignore-term")});
    group.start();
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    if (input.readLine().trimmed() == "exit")
        ::_exit(0);
    return 0;
}
} // namespace

class TestProcessGroup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runsInAGroupOfItsOwnWithOurOutputChannel();
    void stopEndsTheWholeGroup_data();
    void stopEndsTheWholeGroup();
    void discardedGroupEndsAndGoes_data();
    void discardedGroupEndsAndGoes();
    void destructionEndsTheGroupWithoutAnEventLoop_data();
    void destructionEndsTheGroupWithoutAnEventLoop();
    void programThatEndedByItselfKeepsItsChildren();
    void nothingOutlivesItsOwner_data();
    void nothingOutlivesItsOwner();

private:
    void addSignalRows();
    // Starts spawn_child.sh in the group and returns its pid and its child's.
    QList<qint64> startSpawner(ProcessGroup &group, const QString &mode);
    QString pidFile() const { return m_dir->filePath(QStringLiteral("pids")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<qint64> m_started;
};

void TestProcessGroup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_started.clear();
}

void TestProcessGroup::cleanup()
{
    // A failed test leaves nothing running.
    for (qint64 pid : std::as_const(m_started))
        ::kill(pid_t(pid), SIGKILL);
    m_dir.reset();
}

QList<qint64> TestProcessGroup::startSpawner(ProcessGroup &group, const QString &mode)
{
    group.setStopGrace(testGrace);
    group.process().setProgram(fixture(QStringLiteral("spawn_child.sh")));
    group.process().setArguments({pidFile(), mode});
    group.start();
    [&] { QTRY_VERIFY(QFile::exists(pidFile())); }();
    m_started = pidsIn(pidFile());
    return m_started;
}

void TestProcessGroup::runsInAGroupOfItsOwnWithOurOutputChannel()
{
    ProcessGroup group;
    group.process().setProgram(fixture(QStringLiteral("print_place.sh")));
    group.process().setWorkingDirectory(m_dir->path());
    // Its output goes to a file of ours instead of the process object's channels.
    QFile output(m_dir->filePath(QStringLiteral("output")));
    QVERIFY(output.open(QIODevice::ReadWrite));
    group.process().setProcessChannelMode(QProcess::ForwardedChannels);
    group.setOutputChannel(output.handle());
    group.start();
    QVERIFY(group.process().waitForFinished());
    QVERIFY(output.seek(0)); // the program moved the offset that we share
    const QList<QByteArray> lines = output.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QFileInfo(m_dir->path()).canonicalFilePath().toUtf8());
    const QList<QByteArray> ids = lines[1].split(' ');
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids[0].toLongLong(), group.id());
    QCOMPARE(ids[1], ids[0]);
    QVERIFY(group.id() != ::getpgrp());
}

void TestProcessGroup::addSignalRows()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("both obey SIGTERM") << QString();
    QTest::newRow("the program ignores SIGTERM") << QStringLiteral("ignore-term");
    QTest::newRow("its child ignores SIGTERM") << QStringLiteral("child-ignores-term");
}

void TestProcessGroup::stopEndsTheWholeGroup_data()
{
    addSignalRows();
}

void TestProcessGroup::stopEndsTheWholeGroup()
{
    QFETCH(QString, mode);
    ProcessGroup group;
    const QList<qint64> pids = startSpawner(group, mode);
    QCOMPARE(pids.size(), 2);
    QElapsedTimer clock;
    clock.start();
    group.stop();
    QTRY_VERIFY(allGone(pids));
    QVERIFY2(clock.elapsed() < testGrace + 2000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(group.process().state(), QProcess::NotRunning);
}

void TestProcessGroup::discardedGroupEndsAndGoes_data()
{
    addSignalRows();
}

void TestProcessGroup::discardedGroupEndsAndGoes()
{
    QFETCH(QString, mode);
    QObject owner;
    QPointer<ProcessGroup> group = new ProcessGroup(&owner);
    const QList<qint64> pids = startSpawner(*group, mode);
    QCOMPARE(pids.size(), 2);
    bool heard = false;
    connect(&group->process(), &QProcess::finished, this, [&heard] { heard = true; });
    group->discard();
    QCOMPARE(group->parent(), QCoreApplication::instance());
    QTRY_VERIFY(allGone(pids));
    QTRY_VERIFY(group.isNull());
    QVERIFY(!heard); // nobody listens to a discarded group
}

void TestProcessGroup::destructionEndsTheGroupWithoutAnEventLoop_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stoppedFirst");
    for (const bool stopped : {false, true}) {
        const char *how = stopped ? ", stopped first" : "";
        QTest::addRow("both obey SIGTERM%s", how) << QString() << stopped;
        QTest::addRow("the program ignores SIGTERM%s", how) << QStringLiteral("ignore-term") << stopped;
        QTest::addRow("its child ignores SIGTERM%s", how) << QStringLiteral("child-ignores-term") << stopped;
    }
}

void TestProcessGroup::destructionEndsTheGroupWithoutAnEventLoop()
{
    QFETCH(QString, mode);
    QFETCH(bool, stoppedFirst);
    auto group = std::make_unique<ProcessGroup>();
    const QList<qint64> pids = startSpawner(*group, mode);
    QCOMPARE(pids.size(), 2);
    if (stoppedFirst) {
        group->stop();
        // The program that obeys has ended; its group is still there.
        if (mode == "child-ignores-term")
            QVERIFY(group->process().waitForFinished());
    }
    QElapsedTimer clock;
    clock.start();
    group.reset();
    QVERIFY2(clock.elapsed() < testGrace + 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(goneWithoutEventLoop(pids, 5000));
}

void TestProcessGroup::programThatEndedByItselfKeepsItsChildren()
{
    auto group = std::make_unique<ProcessGroup>();
    group->process().setProgram(fixture(QStringLiteral("leave_child.sh")));
    group->process().setArguments({pidFile()});
    group->start();
    QVERIFY(group->process().waitForFinished());
    m_started = pidsIn(pidFile());
    QCOMPARE(m_started.size(), 1);
    group.reset();
    QVERIFY(!processGone(m_started[0]));
}

void TestProcessGroup::nothingOutlivesItsOwner_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("SIGKILL") << int(SIGKILL) << QByteArray();
    QTest::newRow("a crash") << int(SIGABRT) << QByteArray();
    QTest::newRow("an exit without clean-up") << 0 << QByteArray("exit\n");
    QTest::newRow("returning from main") << 0 << QByteArray("quit\n");
}

void TestProcessGroup::nothingOutlivesItsOwner()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, told);
    const QSet<qint64> guardsBefore = guardsOfThisProgram();
    QProcess owner;
    owner.setProcessChannelMode(QProcess::ForwardedChannels);
    owner.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--own"), fixture(QStringLiteral("spawn_child.sh")), pidFile()});
    QVERIFY(owner.waitForStarted());
    QTRY_VERIFY(QFile::exists(pidFile()));
    m_started = pidsIn(pidFile());
    QCOMPARE(m_started.size(), 2);
    QTRY_COMPARE(guardsOfThisProgram().size(), guardsBefore.size() + 1);

    if (signal != 0)
        ::kill(pid_t(owner.processId()), signal);
    else
        owner.write(told);
    QVERIFY(owner.waitForFinished());
    QTRY_VERIFY(allGone(m_started));
    // The guard itself goes too.
    QTRY_COMPARE(guardsOfThisProgram(), guardsBefore);
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--own") == 0)
        return ownGroupUntilTold(argc, argv);
    QCoreApplication application(argc, argv);
    TestProcessGroup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_processgroup.moc"
