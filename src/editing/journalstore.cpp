#include "editing/journalstore.h"

#include "core/filedescriptor.h"
#include "core/filestore.h"
#include "core/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Liveness is told by flock on "<session>.lock": the kernel drops it when its holder ends, however
// it ends. A process number cannot tell it: in a container the program often has the same number
// at every start. Older versions held a QLockFile "<pid>.lock", which takes the same flock.
class SessionClaim
{
public:
    // Takes the lock of a session whose lock file may exist; creates it when it does not.
    explicit SessionClaim(const QString &lockPath)
        : m_descriptor(::open(QFile::encodeName(lockPath).constData(),
                              O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600))
    {
        if (m_descriptor.isOpen() && ::flock(m_descriptor.get(), LOCK_EX | LOCK_NB) != 0)
            m_descriptor.close();
    }

    // False while a live session holds it (or it cannot be opened: then nothing is taken).
    bool held() const { return m_descriptor.isOpen(); }

private:
    FileDescriptor m_descriptor;
};

namespace {
QString sessionLockPath(const QString &session)
{
    return QDir(recoveryFolder()).filePath(session + QStringLiteral(".lock"));
}

// The session in a journal's name, "<session>-<n>.journal"; older versions named it by the
// process number.
QString sessionOf(const QString &journalName)
{
    return journalName.section(u'-', 0, 0);
}

// This session: a random name no other session has, whose lock file is created exclusively and
// locked for as long as the program runs. Taken again when the recovery folder changes.
class OwnSession
{
public:
    ~OwnSession() { release(); }

    QString name()
    {
        const QString folder = recoveryFolder();
        if (m_name.isEmpty() || folder != m_folder) {
            release();
            take(folder);
        }
        return m_name;
    }
    bool is(const QString &session) const { return session == m_name && recoveryFolder() == m_folder; }

private:
    void take(const QString &folder)
    {
        m_folder = folder;
        QDir().mkpath(folder);
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = QUuid::createUuid().toString(QUuid::Id128);
            m_lockPath = QDir(folder).filePath(m_name + QStringLiteral(".lock"));
            const QByteArray path = QFile::encodeName(m_lockPath);
            const int opened = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            const int openError = errno;
            m_descriptor = FileDescriptor(opened);
            if (!m_descriptor.isOpen() && openError == EEXIST)
                continue;
            if (!m_descriptor.isOpen())
                return; // an unwritable folder takes no journal either
            if (::flock(m_descriptor.get(), LOCK_EX | LOCK_NB) == 0)
                return;
            release();
        }
    }
    void release()
    {
        if (!m_descriptor.isOpen())
            return;
        QFile::remove(m_lockPath);
        m_descriptor.close();
    }

    QString m_folder;
    QString m_name;
    QString m_lockPath;
    FileDescriptor m_descriptor;
};

OwnSession &ownSession()
{
    static OwnSession session;
    return session;
}

// One thread, so that the writes and removals of a journal happen in the order asked.
QThreadPool &journalThread()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}
} // namespace

QString recoveryFolder()
{
    return stateFolder() + QStringLiteral("/recovery");
}

QString newJournalPath()
{
    static int serial = 0;
    const QString session = ownSession().name();
    return QDir(recoveryFolder()).filePath(QStringLiteral("%1-%2.journal").arg(session).arg(++serial));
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
    QHash<QString, std::shared_ptr<const SessionClaim>> claims; // by session; none while it runs
    for (const QString &name : folder.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name)) {
        const QString session = sessionOf(name);
        if (ownSession().is(session))
            continue;
        auto claim = claims.find(session);
        if (claim == claims.end()) {
            auto taken = std::make_shared<const SessionClaim>(sessionLockPath(session));
            claim = claims.insert(session, taken->held() ? taken : nullptr);
        }
        // A session that still runs holds its lock: its journals are not ours to take.
        if (!*claim)
            continue;
        try {
            if (const auto entry = parseJournal(readWholeFile(folder.filePath(name))))
                orphans.append({folder.filePath(name), *entry, *claim});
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
