// The file store on every kind of file a disk holds: only regular files are read or written,
// nothing else is opened in a way that waits or reads forever, and too large a file is refused
// before it is read.
#include "support/specialfiles.h"
#include "support/timelimit.h"
#include "core/exception.h"
#include "core/filestore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The expected outcome of readWholeFile: the text, the cannot-open error or the too-large error.
enum class Read { Text, OpenError, TooLarge };
// The expected outcome of writeWholeFile; NotTried skips the write for kinds that must not be
// written.
enum class Write { Writes, CreateError, NotTried };

// Returns the message of an Exception the call throws, or an empty string if the call returns;
// other exceptions pass through.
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

// Lets the two enums serve as QTest column types.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class TestFileKinds : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SpecialFiles> m_files;

private slots:
    // Each row gets its own temporary folder and SpecialFiles, so its file is made fresh.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_files = std::make_unique<SpecialFiles>();
    }

    // m_files is released before m_dir, the folder its files were made in.
    void cleanup()
    {
        m_files.reset();
        m_dir.reset();
    }

    void onlyRegularFilesAreReadOrWritten_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<Read>("read");
        QTest::addColumn<bool>("refusedUnopened"); // checkReadable throws what the read throws
        QTest::addColumn<bool>("readableProbe");
        QTest::addColumn<bool>("writableProbe");
        QTest::addColumn<Write>("write");
        // Only the regular file reads as text; a vanished file fails to open but can still be
        // created.
        QTest::newRow("regular file") << FileKind::Regular << Read::Text << false << true << true << Write::Writes;
        QTest::newRow("vanished file") << FileKind::Missing << Read::OpenError << false << false << true << Write::Writes;
        // Every special kind is refused the same way: checkReadable throws the same message as the
        // read, and both probes report false.
        QTest::newRow("FIFO without a writer") << FileKind::FifoAlone << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("FIFO with a writer") << FileKind::FifoWithWriter << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("link to a FIFO") << FileKind::LinkToFifo << Read::OpenError << true << false << false << Write::CreateError;
        // Never written: a regression would put a regular file in place of /dev/zero.
        QTest::newRow("/dev/zero") << FileKind::CharDevice << Read::OpenError << true << false << false << Write::NotTried;
        QTest::newRow("folder") << FileKind::Folder << Read::OpenError << true << false << false << Write::CreateError;
        QTest::newRow("socket") << FileKind::Socket << Read::OpenError << true << false << false << Write::CreateError;
        // A file over the limit is refused by its size, yet both probes still say it can be
        // opened.
        QTest::newRow("too large") << FileKind::TooLarge << Read::TooLarge << true << true << true << Write::NotTried;
    }

    void onlyRegularFilesAreReadOrWritten()
    {
        QFETCH(FileKind, kind);
        QFETCH(Read, read);
        QFETCH(bool, refusedUnopened);
        QFETCH(bool, readableProbe);
        QFETCH(bool, writableProbe);
        QFETCH(Write, write);
        const TimeLimit limit(10);
        const QString path = m_files->make(kind, m_dir->filePath(QStringLiteral("game.c")));
        QVERIFY2(!path.isEmpty(), "the file could not be made");
        // Taken before the write is tried, so the check below compares against the kind the file
        // started as.
        const bool special = SpecialFiles::isSpecial(path);

        // The too-large message names maxFileBytes + 1 as the size and maxFileBytes as the limit.
        const QString expected = read == Read::OpenError ? Exception::cannotOpen(path).message()
                               : read == Read::TooLarge  ? Exception::tooLarge(path, maxFileBytes + 1, maxFileBytes).message()
                                                         : QString();
        QByteArray bytes;
        QCOMPARE(errorOf([&] { bytes = readWholeFile(path); }), expected);
        if (read == Read::Text)
            QCOMPARE(bytes, SpecialFiles::regularText);
        // The regular and vanished files pass checkReadable; every other kind throws what
        // readWholeFile throws.
        QCOMPARE(errorOf([&] { checkReadable(path); }), refusedUnopened ? expected : QString());
        QCOMPARE(canOpenForReading(path), readableProbe);
        QCOMPARE(canOpenForWriting(path), writableProbe);
        if (write != Write::NotTried) {
            QCOMPARE(errorOf([&] { writeWholeFile(path, "new"); }),
                     write == Write::CreateError ? Exception::cannotCreate(path).message() : QString());
        }

        // A special file must keep its kind after the write attempt; a regular one must now hold
        // exactly the written bytes.
        if (special) // still what it was, never replaced by a regular file
            QVERIFY(SpecialFiles::isSpecial(path));
        else if (write == Write::Writes)
            QCOMPARE(readWholeFile(path), QByteArray("new"));
        // The bytes the writer queued must still be there, so nothing was read from the FIFO.
        if (kind == FileKind::FifoWithWriter)
            QVERIFY(m_files->queuedBytesUntouched());
    }

    void sizeLimitIsCheckedBeforeReading()
    {
        const TimeLimit limit(10);
        const QString path = m_dir->filePath(QStringLiteral("table.c"));
        QFile file(path);
        // Exactly maxFileBytes passes the check; one byte more is refused.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(maxFileBytes));
        QCOMPARE(errorOf([&] { checkReadable(path); }), QString());
        QVERIFY(file.resize(maxFileBytes + 1));
        // One byte over a 256 MB limit is shown as 257 MB, so the size is rounded up.
        QCOMPARE(errorOf([&] { readWholeFile(path); }),
                 QStringLiteral("%1 is too large to edit (257 MB; the limit is 256 MB)").arg(path));
    }
};

QTEST_GUILESS_MAIN(TestFileKinds)
#include "test_filekinds.moc"
