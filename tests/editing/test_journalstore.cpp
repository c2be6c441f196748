// The recovery folder's sessions: which journals are orphans (their session's lock absent or not
// held, whatever process number named them) and which belong to a session still running; and
// a new session's journals never take the name of one already there.
#include "support/files.h"
#include "core/journal.h"
#include "editing/journalstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// How a journal's session was left.
enum class Session { KilledLockLeft, KilledNoLock, HeldByAnotherProcess, HeldByAnOlderVersion, Own };

JournalEntry entryOf(const QByteArray &bytes)
{
    return {QStringLiteral("/tmp/game.c"), false, {}, 1000, bytes};
}
} // namespace

Q_DECLARE_METATYPE(Session)

class TestJournalStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void orphansAreToldByTheLockNotTheProcessNumber_data();
    void orphansAreToldByTheLockNotTheProcessNumber();
    void aNewSessionNeverTakesAnExistingJournal();
    void anOfferedOrphanIsNotOfferedTwice();

private:
    QString inFolder(const QString &name) const { return QDir(recoveryFolder()).filePath(name); }
    // Starts a process that holds the lock on the file until it is killed.
    bool holdLockInAnotherProcess(const QString &lockPath);

    std::unique_ptr<QTemporaryDir> m_state;
    QProcess m_holder;
};

void TestJournalStore::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY(m_state->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    QVERIFY(QDir().mkpath(recoveryFolder()));
}

void TestJournalStore::cleanup()
{
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.kill();
        m_holder.waitForFinished();
    }
    waitForJournals();
    m_state.reset();
}

bool TestJournalStore::holdLockInAnotherProcess(const QString &lockPath)
{
    // One process, the shell then sleep, holding descriptor 9 and its lock until killed.
    m_holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$1\" && flock -n 9 && echo held && exec sleep 300"),
                                          QStringLiteral("sh"), lockPath});
    return m_holder.waitForReadyRead(10000) && m_holder.readAllStandardOutput() == "held\n";
}

void TestJournalStore::orphansAreToldByTheLockNotTheProcessNumber_data()
{
    const QString ownPid = QString::number(QCoreApplication::applicationPid());
    QTest::addColumn<QString>("session"); // the journal is "<session>-1.journal"
    QTest::addColumn<Session>("state");
    QTest::addColumn<bool>("offered");
    // In a container the program often has the same process number at every start.
    QTest::newRow("killed, our process number, lock left") << ownPid << Session::KilledLockLeft << true;
    QTest::newRow("killed, our process number, no lock") << ownPid << Session::KilledNoLock << true;
    QTest::newRow("killed, lock left") << "0b5e55ed" << Session::KilledLockLeft << true;
    QTest::newRow("killed, no lock") << "0b5e55ed" << Session::KilledNoLock << true;
    QTest::newRow("running in another process") << "0b5e55ed" << Session::HeldByAnotherProcess << false;
    QTest::newRow("running, our process number, another process")
        << ownPid << Session::HeldByAnotherProcess << false;
    QTest::newRow("an older version running") << "4242" << Session::HeldByAnOlderVersion << false;
    QTest::newRow("our own session") << "" << Session::Own << false;
}

void TestJournalStore::orphansAreToldByTheLockNotTheProcessNumber()
{
    QFETCH(QString, session);
    QFETCH(Session, state);
    QFETCH(bool, offered);
    const QByteArray text("unsaved work\n");
    const QString journal = state == Session::Own ? newJournalPath() : inFolder(session + QStringLiteral("-1.journal"));
    QVERIFY(writeFile(journal, formatJournal(entryOf(text))));
    const QString lockPath = inFolder(session + QStringLiteral(".lock"));
    QLockFile olderVersion(lockPath);
    switch (state) {
    case Session::KilledLockLeft:
        QVERIFY(writeFile(lockPath, QByteArray::number(QCoreApplication::applicationPid()) + "\nostrel\n"));
        break;
    case Session::HeldByAnotherProcess:
        QVERIFY(holdLockInAnotherProcess(lockPath));
        break;
    case Session::HeldByAnOlderVersion:
        QVERIFY(olderVersion.tryLock(0));
        break;
    case Session::KilledNoLock:
    case Session::Own:
        break;
    }

    QList<OrphanJournal> orphans = orphanJournals();
    QCOMPARE(orphans.size(), offered ? 1 : 0);
    if (offered) {
        QCOMPARE(orphans[0].path, journal);
        QCOMPARE(orphans[0].entry.bytes, text);
        removeOrphans(orphans);
        QVERIFY(!QFile::exists(journal));
        QVERIFY(!QFile::exists(lockPath));
    } else {
        QCOMPARE(readFile(journal), formatJournal(entryOf(text)));
    }
}

void TestJournalStore::aNewSessionNeverTakesAnExistingJournal()
{
    // Journals a killed session of the same process number left, under the names older versions gave.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QByteArray left = formatJournal(entryOf("left by the killed session\n"));
    for (int serial = 1; serial <= 3; ++serial)
        QVERIFY(writeFile(inFolder(QStringLiteral("%1-%2.journal").arg(pid).arg(serial)), left));

    QStringList written;
    for (int document = 0; document < 3; ++document) {
        const QString path = newJournalPath();
        QVERIFY(!written.contains(path));
        written << path;
        writeJournalLater(path, entryOf("new session\n"));
    }
    waitForJournals();
    for (int serial = 1; serial <= 3; ++serial)
        QCOMPARE(readFile(inFolder(QStringLiteral("%1-%2.journal").arg(pid).arg(serial))), left);
    for (const QString &path : std::as_const(written))
        QCOMPARE(readFile(path), formatJournal(entryOf("new session\n")));
    // The killed session's journals are offered, the new session's are not.
    const QList<OrphanJournal> orphans = orphanJournals();
    QCOMPARE(orphans.size(), 3);
    for (const OrphanJournal &orphan : orphans)
        QCOMPARE(orphan.entry.bytes, QByteArray("left by the killed session\n"));
}

void TestJournalStore::anOfferedOrphanIsNotOfferedTwice()
{
    // While one Ostrel asks about a killed session's documents, another starting then does not
    // offer them too; once the first is done with them without removing them, they are offered.
    QVERIFY(writeFile(inFolder(QStringLiteral("0b5e55ed-1.journal")), formatJournal(entryOf("work\n"))));
    QList<OrphanJournal> first = orphanJournals();
    QCOMPARE(first.size(), 1);
    QCOMPARE(orphanJournals().size(), 0);
    first.clear();
    QCOMPARE(orphanJournals().size(), 1);
}

QTEST_GUILESS_MAIN(TestJournalStore)
#include "test_journalstore.moc"
