// The watches and data breakpoints of each project, kept between sessions in the state folder:
// what is saved comes back per project, a damaged or hostile file reads as nothing, and a file
// that cannot be written says so without touching the old one.
#include "core/exception.h"
#include "core/watchmemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestWatchMemory : public QObject
{
    Q_OBJECT

private slots:
    void keptPerProject();
    void damagedFiles_data();
    void damagedFiles();
    void boundedLists();
    void aFileThatCannotBeWritten();
};

void TestWatchMemory::keptPerProject()
{
    QTemporaryDir dir;
    const WatchMemory memory(dir.filePath("state/ostrel/watches.json")); // folders made as needed
    const ProjectWatches shmup{{"score", "ships[2].x"}, {{"score", false, true, true}, {"lives", true, false, false}}};
    memory.save("/home/user/shmup", shmup);
    memory.save("/home/user/other", {{"$2098:2"}, {}});
    QCOMPARE(memory.load("/home/user/shmup"), shmup);
    QCOMPARE(memory.load("/home/user/other").expressions, QStringList{"$2098:2"});
    QCOMPARE(memory.load("/home/user/none"), ProjectWatches());
    // Emptied lists leave nothing behind.
    memory.save("/home/user/other", {});
    QFile file(dir.filePath("state/ostrel/watches.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("/home/user/other"));
    QCOMPARE(memory.load("/home/user/shmup"), shmup);
}

void TestWatchMemory::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"/p\": {\"watches\": [\"score\"");
    QTest::newRow("an array") << QByteArray("[1, 2]");
    QTest::newRow("wrong types") << QByteArray(R"({"/p": {"watches": [1, {"a": 2}], "dataBreakpoints": "x"}})");
    QTest::newRow("a data breakpoint that breaks on nothing")
        << QByteArray(R"({"/p": {"dataBreakpoints": [{"expression": "score"}, {"read": true}]}})");
    QTest::newRow("too large") << QByteArray(R"({"/p": {"watches": ["score"]}, "x": ")")
                                      + QByteArray(WatchMemory::maxFileBytes, 'x') + "\"}";
}

void TestWatchMemory::damagedFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.filePath("watches.json"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const WatchMemory memory(file.fileName());
    QCOMPARE(memory.load("/p"), ProjectWatches());
    // Saving over it starts afresh.
    memory.save("/p", {{"score"}, {}});
    QCOMPARE(memory.load("/p").expressions, QStringList{"score"});
}

void TestWatchMemory::boundedLists()
{
    QTemporaryDir dir;
    const WatchMemory memory(dir.filePath("watches.json"));
    ProjectWatches many;
    for (int i = 0; i < WatchMemory::maxExpressions + 10; ++i)
        many.expressions << QStringLiteral("v%1").arg(i);
    many.expressions[0] = QString(5000, u'x');
    memory.save("/p", many);
    const ProjectWatches loaded = memory.load("/p");
    QCOMPARE(loaded.expressions.size(), WatchMemory::maxExpressions);
    QCOMPARE(loaded.expressions.first().size(), WatchMemory::maxExpressionLength);
    // The project used longest ago makes room for a new one.
    for (int i = 0; i < WatchMemory::maxProjects + 1; ++i)
        memory.save(QStringLiteral("/project%1").arg(i), {{"score"}, {}});
    QCOMPARE(memory.load("/p"), ProjectWatches());
    QCOMPARE(memory.load(QStringLiteral("/project%1").arg(WatchMemory::maxProjects)).expressions, QStringList{"score"});
}

void TestWatchMemory::aFileThatCannotBeWritten()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder in place of a regular file: no one, root included, can make it.
    const WatchMemory memory(dir.filePath("file/watches.json"));
    QVERIFY_THROWS_EXCEPTION(Exception, memory.save("/p", {{"score"}, {}}));
    QCOMPARE(memory.load("/p"), ProjectWatches());
}

QTEST_GUILESS_MAIN(TestWatchMemory)
#include "test_watchmemory.moc"
