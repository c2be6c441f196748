// The recent files, projects and last session kept in the state folder: what is saved comes
// back, a file opened again moves to the front, a damaged or hostile file reads as nothing, and
// one that cannot be written says so.
#include "core/exception.h"
#include "core/recentstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentStore : public QObject
{
    Q_OBJECT

private slots:
    void withRecent_data();
    void withRecent();
    void keptAndBounded();
    void damagedFiles_data();
    void damagedFiles();
    void aFileThatCannotBeWritten();
};

void TestRecentStore::withRecent_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new, first") << QStringList{"a", "b"} << "c" << QStringList{"c", "a", "b"};
    QTest::newRow("again, moved to the front once") << QStringList{"a", "b", "c"} << "b" << QStringList{"b", "a", "c"};
    QTest::newRow("the oldest goes") << QStringList{"a", "b", "c"} << "d" << QStringList{"d", "a", "b"};
}

void TestRecentStore::withRecent()
{
    QFETCH(QStringList, before);
    QFETCH(QString, item);
    QFETCH(QStringList, after);
    QCOMPARE(::withRecent(before, item, 3), after);
}

void TestRecentStore::keptAndBounded()
{
    QTemporaryDir dir;
    const RecentStore store(dir.filePath("state/ostrel/recent.json"));
    RecentState state;
    for (int i = 0; i < 15; ++i)
        state.files << QStringLiteral("/p/f%1.c").arg(i);
    state.projects = {"/p", "/q"};
    state.lastFileOfProject = {{"/p", "/p/f1.c"}, {"/gone", "/gone/x.c"}};
    state.lastSession = {{"/p/f1.c", 12}, {"/q/g.s", 1}};
    store.save(state);
    const RecentState loaded = store.load();
    QCOMPARE(loaded.files, state.files.mid(0, RecentStore::maxFiles));
    QCOMPARE(loaded.projects, state.projects);
    // Only the projects listed keep their last file.
    QCOMPARE(loaded.lastFileOfProject, (QHash<QString, QString>{{"/p", "/p/f1.c"}}));
    QCOMPARE(loaded.lastSession, state.lastSession);
}

void TestRecentStore::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"files\": [\"/a.c\"");
    QTest::newRow("wrong types") << QByteArray(R"({"files": [1, "", {}], "projects": "x", "lastSession": [{"line": 3}]})");
    QTest::newRow("too large") << QByteArray(R"({"files": ["/a.c"], "x": ")") + QByteArray(RecentStore::maxFileBytes, 'x')
                                      + "\"}";
}

void TestRecentStore::damagedFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.filePath("recent.json"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QCOMPARE(RecentStore(file.fileName()).load(), RecentState());
}

void TestRecentStore::aFileThatCannotBeWritten()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder in place of a regular file: no one, root included, can make it.
    const RecentStore store(dir.filePath("file/recent.json"));
    QVERIFY_THROWS_EXCEPTION(Exception, store.save({{"/a.c"}, {}, {}, {}}));
    QCOMPARE(store.load(), RecentState());
}

QTEST_GUILESS_MAIN(TestRecentStore)
#include "test_recentstore.moc"
