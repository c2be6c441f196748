#include "core/symbolfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

namespace {
// A symbol file of a large CD program takes tens of megabytes parsed.
constexpr qsizetype keptFiles = 4;

struct Version
{
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const Version &other) const { return size == other.size && modified == other.modified; }
};

struct Kept
{
    QString fileName;
    Version version;
    SymbolFiles::Parsed parsed;
};

Version versionOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() ? Version{info.size(), info.lastModified()} : Version{};
}

QMutex keptLock;
QList<Kept> kept; // the newest last

SymbolFiles::Parsed keptParse(const QString &fileName, const Version &version)
{
    QMutexLocker locker(&keptLock);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).fileName == fileName && kept.at(i).version == version) {
            kept.move(i, kept.size() - 1);
            return kept.constLast().parsed;
        }
    }
    return nullptr;
}

void keep(const QString &fileName, const Version &version, const SymbolFiles::Parsed &parsed)
{
    QMutexLocker locker(&keptLock);
    kept.removeIf([&](const Kept &old) { return old.fileName == fileName; });
    kept.append({fileName, version, parsed});
    while (kept.size() > keptFiles)
        kept.removeFirst();
}

// Read, and kept only when the file did not change while it was read.
SymbolFiles::Parsed parse(const QString &fileName, const Version &version)
{
    auto parsed = std::make_shared<const SymbolFile>(SymbolFile::read(fileName));
    if (version.size >= 0 && versionOf(fileName) == version)
        keep(fileName, version, parsed);
    return parsed;
}
} // namespace

namespace SymbolFiles {

Parsed read(const QString &fileName)
{
    const Version version = versionOf(fileName);
    if (Parsed known = keptParse(fileName, version))
        return known;
    return parse(fileName, version);
}

void readThen(const QString &fileName, QObject *context, std::function<void(const Parsed &)> done)
{
    const Version version = versionOf(fileName);
    Parsed known = keptParse(fileName, version);
    if (!known && version.size < backgroundBytes)
        known = parse(fileName, version);
    if (known) {
        done(known);
        return;
    }
    // Handed back through the application object, which outlives both: the context may be gone
    // by then, and is looked at only on its own thread.
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([fileName, version, receiver, done = std::move(done)] {
        const Parsed parsed = parse(fileName, version);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, parsed, done] {
                if (receiver)
                    done(parsed);
            },
            Qt::QueuedConnection);
    });
}

} // namespace SymbolFiles
