// Symbol files parsed once per version on disk and shared, a large one away from the thread
// that asks.
#include "support/fixtures.h"
#include "core/symbolfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <memory>

class TestSymbolFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parsedOncePerVersion();
    void aLargeFileIsParsedOnAnotherThread();
    void nothingIsHandedToAContextThatWent();

private:
    // The tutorial's symbol file, with its code ranges repeated until it is at least `bytes`.
    QString writeSymbols(const QString &name, qint64 bytes = 0);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSymbolFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestSymbolFiles::writeSymbols(const QString &name, qint64 bytes)
{
    QFile fixtureFile(fixture(QStringLiteral("pce-toolchain/tutorial1.sym")));
    if (!fixtureFile.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = fixtureFile.readAll();
    const QByteArray ranges = text.mid(text.indexOf("[bank-to-source]") + 17);
    while (text.size() < bytes)
        text += ranges;
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

void TestSymbolFiles::parsedOncePerVersion()
{
    const QString path = writeSymbols(QStringLiteral("game.sym"));
    QVERIFY(!path.isEmpty());
    const SymbolFiles::Parsed first = SymbolFiles::read(path);
    QVERIFY(first->isValid());
    QCOMPARE(SymbolFiles::read(path).get(), first.get());
    bool handed = false;
    SymbolFiles::readThen(path, this, [&](const SymbolFiles::Parsed &parsed) {
        handed = true;
        QCOMPARE(parsed.get(), first.get());
    });
    QVERIFY(handed); // kept: at once

    // Rewritten by a build: parsed again.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append) && file.write("\n") == 1);
    file.close();
    const SymbolFiles::Parsed second = SymbolFiles::read(path);
    QVERIFY(second.get() != first.get());
    QVERIFY(second->isValid());

    // A file that is gone is no parse to keep.
    QVERIFY(QFile::remove(path));
    QCOMPARE(SymbolFiles::read(path)->status(), SymbolFile::Status::Missing);
}

void TestSymbolFiles::aLargeFileIsParsedOnAnotherThread()
{
    const QString path = writeSymbols(QStringLiteral("large.sym"), SymbolFiles::backgroundBytes + 1);
    QVERIFY(!path.isEmpty());
    QThread *handedOn = nullptr;
    SymbolFiles::Parsed handed;
    SymbolFiles::readThen(path, this, [&](const SymbolFiles::Parsed &parsed) {
        handedOn = QThread::currentThread();
        handed = parsed;
    });
    QVERIFY(!handed); // the caller goes on meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(handed, 30000);
    QCOMPARE(handedOn, thread());
    QVERIFY(handed->isValid());
    QVERIFY(handed->ranges().size() > 10000);
    // And kept, for the next one to ask.
    QCOMPARE(SymbolFiles::read(path).get(), handed.get());
}

void TestSymbolFiles::nothingIsHandedToAContextThatWent()
{
    const QString path = writeSymbols(QStringLiteral("gone.sym"), SymbolFiles::backgroundBytes + 1);
    QVERIFY(!path.isEmpty());
    auto context = std::make_unique<QObject>();
    bool handed = false;
    SymbolFiles::readThen(path, context.get(), [&](const SymbolFiles::Parsed &) { handed = true; });
    context.reset();
    // Once the parse is done, its handing back has been queued: let it through.
    QTRY_COMPARE_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount(), 0, 30000);
    QCoreApplication::processEvents();
    QVERIFY(!handed);
}

QTEST_GUILESS_MAIN(TestSymbolFiles)
#include "test_symbolfiles.moc"
