// The file store's whole-file writes: whichever step fails, and on a disk that is really full,
// the old file stays whole and nothing is left beside it.
#include "support/files.h"
#include "support/writefaults.h"
#include "core/exception.h"
#include "core/filestore.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test slot runs in a fresh temporary folder, so any file a save leaves behind shows up in
// the folder listings the tests compare.
class TestFileStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedSaveLeavesOldFileWhole_data();
    void failedSaveLeavesOldFileWhole();
    void everyFailingWriteLeavesOldFileWhole();
    void fullDiskLeavesOldFileWhole();
    void inPlaceWhereTheFolderRefusesNewFiles_data();
    void inPlaceWhereTheFolderRefusesNewFiles();
    void failedWriteBackSaysTheFileMayBeDamaged_data();
    void failedWriteBackSaysTheFileMayBeDamaged();

private:
    // Joins a name onto the current temporary folder; m_dir is null outside init and cleanup, so
    // this only works while a test runs.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Made anew in init and dropped in cleanup, which QtTest calls around every test function and
    // every data row, so each row starts in an empty folder that is deleted afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileStore::cleanup()
{
    m_dir.reset();
}

void TestFileStore::failedSaveLeavesOldFileWhole_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("message");
    // With no failing step the save fails on the path alone: "dir" is a folder where the file
    // should be, and "old.c/x.c" asks for a file under old.c, which is a regular file.
    const int none = -1;
    QTest::newRow("folder in place of the file") << "dir" << none << "Impossible de créer le fichier %1";
    QTest::newRow("path under a regular file") << "old.c/x.c" << none << "Impossible de créer le fichier %1";
    // The two fault rows save onto old.c itself and expect the stream error, whose message has no
    // %1 for the file name.
    QTest::newRow("failing write") << "old.c" << int(WriteStep::Write) << "Erreur d'écriture dans le flux";
    QTest::newRow("failing commit") << "old.c" << int(WriteStep::Commit) << "Erreur d'écriture dans le flux";
}

void TestFileStore::failedSaveLeavesOldFileWhole()
{
    QFETCH(QString, target);
    QFETCH(int, failingStep);
    QFETCH(QString, message);
    const QByteArray old("old contents\n");
    QVERIFY(writeFile(path(QStringLiteral("old.c")), old));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir")));
    WriteFaults faults;
    // The predicate is asked about each step and its index; this one ignores the index, so the
    // named step fails every time.
    faults.failing = [failingStep](WriteStep step, int) { return int(step) == failingStep; };

    const QString fileName = path(target);
    try {
        // Three chunks' worth of bytes, so the save needs more than one write.
        writeWholeFile(fileName, QByteArray(3 * writeChunkSize, 'n'));
        QFAIL("the save must fail");
    } catch (const Exception &error) {
        // Only a message holding %1 gets the file name filled in; the stream error is compared as
        // it stands.
        QCOMPARE(error.message(), message.contains(QLatin1String("%1")) ? message.arg(fileName) : message);
    }
    QCOMPARE(readFile(path(QStringLiteral("old.c"))), old);
    // QDir::Files lists files only, so the folder dir stays out, while a leftover temporary file
    // beside old.c would make this fail.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.c")});
}

void TestFileStore::everyFailingWriteLeavesOldFileWhole()
{
    const QByteArray old("old contents\n");
    const QString fileName = path(QStringLiteral("old.c"));
    // Three full chunks and a 5-byte tail make four chunk writes, so failing indexes 0 to 3 hit
    // each one in turn, the short last one included.
    const QByteArray bytes(3 * writeChunkSize + 5, 'n');
    WriteFaults faults;
    for (int failing = 0; failing < 4; ++failing) {
        // Rewritten on every pass so each failure starts from the same old file.
        QVERIFY(writeFile(fileName, old));
        faults.failing = [failing](WriteStep step, int index) {
            return step == WriteStep::Write && index == failing;
        };
        QVERIFY_THROWS_EXCEPTION(Exception, writeWholeFile(fileName, bytes));
        QCOMPARE(readFile(fileName), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.c")});
    }
}

void TestFileStore::inPlaceWhereTheFolderRefusesNewFiles_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failingWrite"); // -1: none
    // Two full chunks and 7 more bytes, so writing big in place takes three chunk writes.
    const QByteArray big(2 * writeChunkSize + 7, 'b');
    // Shorter new bytes check that the old tail is cut off, longer ones that the file grows, and
    // the empty row that it ends at zero bytes.
    QTest::newRow("shorter") << QByteArray("old contents, long\n") << QByteArray("new\n") << -1;
    QTest::newRow("longer") << QByteArray("old\n") << big << -1;
    QTest::newRow("empty") << QByteArray("old\n") << QByteArray() << -1;
    QTest::newRow("first chunk fails") << QByteArray("old contents\n") << big << 0;
    // The old file is two chunks and 10 bytes and the new one three chunks; failing the second
    // write leaves part of the file already overwritten, so the old bytes have to be put back.
    QTest::newRow("fails in the middle") << big + "old" << QByteArray(3 * writeChunkSize, 'n') << 1;
}

void TestFileStore::inPlaceWhereTheFolderRefusesNewFiles()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QFETCH(int, failingWrite);
    const QString fileName = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(fileName, old));
    // Owner read and write plus group read, the exact set the check below expects to find after
    // the save.
    QVERIFY(QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    WriteFaults faults;
    faults.failing = [failingWrite](WriteStep step, int index) {
        // The temporary file always fails, leaving a write into game.c itself as the only way to
        // save; the Write fault, when set, then hits that in-place write.
        return step == WriteStep::Temporary || (step == WriteStep::Write && index == failingWrite);
    };
    if (failingWrite < 0) {
        writeWholeFile(fileName, bytes);
        QCOMPARE(readFile(fileName), bytes);
    } else {
        QVERIFY_THROWS_EXCEPTION(Exception, writeWholeFile(fileName, bytes));
        QCOMPARE(readFile(fileName), old);
    }
    // The same file, its permissions kept, and nothing beside it.
    QCOMPARE(QFile::permissions(fileName) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Any copy left beside game.c would be listed here as a second file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("game.c")});

    // A file that does not exist yet needs the folder: no in-place write there.
    faults.failing = [](WriteStep step, int) { return step == WriteStep::Temporary; };
    // With the temporary step refused and no existing file to write into, the save has nothing to
    // fall back on and must throw.
    QVERIFY_THROWS_EXCEPTION(Exception, writeWholeFile(path(QStringLiteral("new.c")), bytes));
}

void TestFileStore::failedWriteBackSaysTheFileMayBeDamaged_data()
{
    QTest::addColumn<int>("failingWrite");
    QTest::addColumn<int>("failingWriteBack"); // -1: the old bytes go back whole
    QTest::newRow("first chunk, then the first chunk back") << 0 << 0;
    QTest::newRow("in the middle, then half-way back") << 1 << 1;
    QTest::newRow("in the middle, old bytes back whole") << 1 << -1;
}

void TestFileStore::failedWriteBackSaysTheFileMayBeDamaged()
{
    QFETCH(int, failingWrite);
    QFETCH(int, failingWriteBack);
    const QString fileName = path(QStringLiteral("game.c"));
    // The old file is two chunks and 3 bytes, so putting it back takes three writes and index 1
    // falls half-way through them.
    const QByteArray old(2 * writeChunkSize + 3, 'o');
    QVERIFY(writeFile(fileName, old));
    WriteFaults faults;
    // Temporary always fails to force the in-place path; a write-back index of -1 matches no
    // write-back, so that row's old bytes go back whole.
    faults.failing = [=](WriteStep step, int index) {
        return step == WriteStep::Temporary || (step == WriteStep::Write && index == failingWrite)
            || (step == WriteStep::WriteBack && index == failingWriteBack);
    };
    try {
        writeWholeFile(fileName, QByteArray(3 * writeChunkSize, 'n'));
        QFAIL("the save must fail");
    } catch (const Exception &error) {
        // A failed write alone gives the plain stream error; when putting the old bytes back also
        // fails, the message adds that the named file may be damaged.
        QCOMPARE(error.message(), failingWriteBack < 0
                                      ? QStringLiteral("Erreur d'écriture dans le flux")
                                      : QStringLiteral("Erreur d'écriture dans le flux: %1 may be damaged, as its old "
                                                       "contents could not be written back. Your text stays in the "
                                                       "editor, unsaved")
                                            .arg(fileName));
    }
    // Contents are checked only when the old bytes went back whole; after a failed write-back they
    // are not checked.
    if (failingWriteBack < 0)
        QCOMPARE(readFile(fileName), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("game.c")});
}

void TestFileStore::fullDiskLeavesOldFileWhole()
{
    // A real full disk: a small tmpfs, where the machine lets us mount one.
    const QString mountPoint = path(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mountPoint));
    QProcess mount;
    // 256 KiB is less than the old 100 KiB plus the new 200 KiB, so a full second copy cannot fit
    // beside the old file.
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint});
    // Mounting needs privileges; where the mount fails or does not finish, the test is skipped
    // rather than failed.
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("cannot mount a small tmpfs here (needs root and a mount namespace that allows it)");
    // Unmounts on every way out of this function, including the early returns of failed checks,
    // and before cleanup deletes the temporary folder that holds the mount point.
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    const QString fileName = mountPoint + QStringLiteral("/game.c");
    const QByteArray old(100 * 1024, 'o');
    QVERIFY(writeFile(fileName, old));
    try {
        writeWholeFile(fileName, QByteArray(200 * 1024, 'n'));
        QFAIL("saving onto a full disk must fail");
    } catch (const Exception &error) {
        // A real full disk must surface as the same stream error as an injected write fault.
        QCOMPARE(error.message(), QStringLiteral("Erreur d'écriture dans le flux"));
    }
    QCOMPARE(readFile(fileName), old);
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files), QStringList{QStringLiteral("game.c")});
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestFileStore)
#include "test_filestore.moc"
