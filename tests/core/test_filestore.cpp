// The file store on every kind of file a disk holds: only regular files are read or written,
// nothing else is opened in a way that waits or reads forever, and too large a file is refused
// before it is read.
#include "../timelimit.h"
#include "core/exception.h"
#include "core/filestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
enum class Kind { Regular, Missing, FifoAlone, FifoWithWriter, LinkToFifo, CharDevice, Folder, Socket, TooLarge };
enum class Read { Text, OpenError, TooLarge };
enum class Write { Writes, CreateError, NotTried };

const QByteArray oldText = "old\r\n";
const QByteArray queued = "queued in the FIFO";

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &error) {
        return error.message();
    }
    return QString();
}
} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class TestFileStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<int> m_held; // descriptors that keep a FIFO's writer or a socket alive during a test

    QString make(Kind kind)
    {
        const QString path = m_dir.filePath(QStringLiteral("game.c"));
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case Kind::Regular: {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(oldText) != oldText.size())
                return QString();
            break;
        }
        case Kind::Missing:
            break;
        case Kind::FifoAlone:
            if (::mkfifo(name.constData(), 0644) != 0)
                return QString();
            break;
        case Kind::FifoWithWriter: {
            if (::mkfifo(name.constData(), 0644) != 0)
                return QString();
            // Both ends in one descriptor: the FIFO has a writer and a reader, and bytes to read.
            const int both = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            if (both < 0 || ::write(both, queued.constData(), queued.size()) != queued.size())
                return QString();
            m_held << both;
            break;
        }
        case Kind::LinkToFifo: {
            const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
            if (::mkfifo(QFile::encodeName(fifo).constData(), 0644) != 0 || !QFile::link(fifo, path))
                return QString();
            break;
        }
        case Kind::CharDevice:
            return QStringLiteral("/dev/zero");
        case Kind::Folder:
            if (!QDir(m_dir.path()).mkdir(QStringLiteral("game.c")))
                return QString();
            break;
        case Kind::Socket: {
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
            if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || ::listen(server, 1) != 0)
                return QString();
            m_held << server;
            break;
        }
        case Kind::TooLarge: {
            QFile file(path);
            // Sparse: it takes no room on the disk.
            if (!file.open(QIODevice::WriteOnly) || !file.resize(maxFileBytes + 1))
                return QString();
            break;
        }
        }
        return path;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void cleanup()
    {
        for (const int descriptor : std::as_const(m_held))
            ::close(descriptor);
        m_held.clear();
        const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            const QString path = m_dir.filePath(entry);
            QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        }
    }

    void onlyRegularFilesAreReadOrWritten_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Read>("read");
        QTest::addColumn<bool>("refusedUnopened"); // checkReadable throws what the read throws
        QTest::addColumn<bool>("readableProbe");
        QTest::addColumn<bool>("writableProbe");
        QTest::addColumn<Write>("write");
        QTest::newRow("regular file") << Kind::Regular << Read::Text << false << true << true << Write::Writes;
        QTest::newRow("vanished file") << Kind::Missing << Read::OpenError << false << false << true << Write::Writes;
        QTest::newRow("FIFO without a writer") << Kind::FifoAlone << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("FIFO with a writer") << Kind::FifoWithWriter << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("link to a FIFO") << Kind::LinkToFifo << Read::OpenError << true << false << false << Write::CreateError;
        // Never written: a regression would put a regular file in place of /dev/zero.
        QTest::newRow("/dev/zero") << Kind::CharDevice << Read::OpenError << true << false << false << Write::NotTried;
        QTest::newRow("folder") << Kind::Folder << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("socket") << Kind::Socket << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("too large") << Kind::TooLarge << Read::TooLarge << true << true << true << Write::NotTried;
    }

    void onlyRegularFilesAreReadOrWritten()
    {
        QFETCH(Kind, kind);
        QFETCH(Read, read);
        QFETCH(bool, refusedUnopened);
        QFETCH(bool, readableProbe);
        QFETCH(bool, writableProbe);
        QFETCH(Write, write);
        const TimeLimit limit(10);
        const QString path = make(kind);
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        const bool special = QFileInfo::exists(path) && !QFileInfo(path).isFile();

        const QString expected = read == Read::OpenError ? Exception::cannotOpen(path).message()
                               : read == Read::TooLarge  ? Exception::tooLarge(path, maxFileBytes + 1, maxFileBytes).message()
                                                         : QString();
        QByteArray bytes;
        QCOMPARE(errorOf([&] { bytes = readWholeFile(path); }), expected);
        if (read == Read::Text)
            QCOMPARE(bytes, oldText);
        QCOMPARE(errorOf([&] { checkReadable(path); }), refusedUnopened ? expected : QString());
        QCOMPARE(canOpenForReading(path), readableProbe);
        QCOMPARE(canOpenForWriting(path), writableProbe);
        if (write != Write::NotTried) {
            QCOMPARE(errorOf([&] { writeWholeFile(path, "new"); }),
                     write == Write::CreateError ? Exception::cannotCreate(path).message() : QString());
        }

        if (special) // still what it was, never replaced by a regular file
            QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile());
        else if (write == Write::Writes)
            QCOMPARE(readWholeFile(path), QByteArray("new"));
        if (kind == Kind::FifoWithWriter) { // nothing was taken out of the FIFO
            char buffer[64] = {};
            QCOMPARE(::read(m_held.first(), buffer, sizeof buffer), ssize_t(queued.size()));
            QCOMPARE(QByteArray(buffer), queued);
        }
    }

    void sizeLimitIsCheckedBeforeReading()
    {
        const TimeLimit limit(10);
        const QString path = m_dir.filePath(QStringLiteral("table.c"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(maxFileBytes));
        QCOMPARE(errorOf([&] { checkReadable(path); }), QString());
        QVERIFY(file.resize(maxFileBytes + 1));
        QCOMPARE(errorOf([&] { readWholeFile(path); }),
                 QStringLiteral("%1 is too large to edit (257 MB; the limit is 256 MB)").arg(path));
    }
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "test_filestore.moc"
