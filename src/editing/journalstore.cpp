#include "editing/journalstore.h"

#include "core/filestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThreadPool>
#include <memory>

namespace {
QString sessionLockPath(qint64 pid)
{
    return QDir(recoveryFolder()).filePath(QStringLiteral("%1.lock").arg(pid));
}

// One thread, so that the writes and removals of a journal happen in the order asked.
QThreadPool &journalThread()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

// Held for as long as this session runs; made with its first journal in the folder.
void holdSessionLock()
{
    static std::unique_ptr<QLockFile> lock;
    const QString path = sessionLockPath(QCoreApplication::applicationPid());
    if (lock && lock->fileName() == path)
        return;
    QDir().mkpath(recoveryFolder());
    lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    lock->tryLock(0);
}

// The process number in a journal's name, "<pid>-<n>.journal".
qint64 sessionOf(const QString &fileName)
{
    return fileName.section(u'-', 0, 0).toLongLong();
}
} // namespace

QString recoveryFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/ostrel/recovery");
}

QString newJournalPath()
{
    static int serial = 0;
    holdSessionLock();
    return QDir(recoveryFolder())
        .filePath(QStringLiteral("%1-%2.journal").arg(QCoreApplication::applicationPid()).arg(++serial));
}

void writeJournalLater(const QString &path, const JournalEntry &entry)
{
    journalThread().start([path, entry] {
        try {
            writeWholeFile(path, formatJournal(entry));
        } catch (...) {
            // A journal that cannot be written leaves the document as it is, unsaved and open.
        }
    });
}

void removeJournalLater(const QString &path)
{
    journalThread().start([path] { QFile::remove(path); });
}

void waitForJournals()
{
    journalThread().waitForDone();
}

QList<OrphanJournal> orphanJournals()
{
    QList<OrphanJournal> orphans;
    const QDir folder(recoveryFolder());
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : folder.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name)) {
        const qint64 session = sessionOf(name);
        if (session == self)
            continue;
        // A session that still runs holds its lock: its journals are not ours to take.
        QLockFile lock(sessionLockPath(session));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        try {
            if (const auto entry = parseJournal(readWholeFile(folder.filePath(name))))
                orphans.append({folder.filePath(name), *entry});
        } catch (...) {
            // Unreadable: nothing to offer.
        }
    }
    return orphans;
}

void removeOrphans(const QList<OrphanJournal> &orphans)
{
    for (const OrphanJournal &orphan : orphans) {
        QFile::remove(orphan.path);
        QFile::remove(sessionLockPath(sessionOf(QFileInfo(orphan.path).fileName())));
    }
}
