// The folder make was in for each line of its output, from the directory lines that -w prints.
#include "core/makedirectories.h"

#include <QElapsedTimer>
#include <QTest>

// Every slot feeds lines to a MakeDirectoryTracker that starts in /start and reads
// tracker.folder() back. folders_data and folders check the folder after each line.
// manyFoldersTakeLinearTime checks how the cost grows with the number of lines.
class TestMakeDirectories : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void manyFoldersTakeLinearTime();
};

void TestMakeDirectories::folders_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("folders"); // after each line; "*" marks a directory line

    // Both outer makes enter /p, so leaving /p the first time still leaves one /p entered, and the
    // folder stays /p. Only the last Leaving line returns to /start.
    QTest::newRow("nested, as a recursive make prints them")
        << QStringList{"make: Entering directory '/p'", "make[1]: Entering directory '/p'", "x",
                       "make[2]: Entering directory '/p/sub'", "y", "make[2]: Leaving directory '/p/sub'", "z",
                       "make[1]: Leaving directory '/p'", "make: Leaving directory '/p'"}
        << QStringList{"* /p", "* /p", "/p", "* /p/sub", "/p/sub", "* /p", "/p", "* /p", "* /start"};
    // The folder name may open with a backquote and close with an apostrophe. The program may be
    // called gmake as well as make.
    QTest::newRow("older make's quotes, another make's name")
        << QStringList{"gmake[1]: Entering directory `/src/game'", "x"} << QStringList{"* /src/game", "/src/game"};
    // The name runs to the last quote on the line, so the apostrophe inside it stays part of the
    // folder.
    QTest::newRow("a folder's name with quotes and blanks")
        << QStringList{"make[1]: Entering directory '/tmp/it's my game'", "x",
                       "make[1]: Leaving directory '/tmp/it's my game'"}
        << QStringList{"* /tmp/it's my game", "/tmp/it's my game", "* /start"};
    // The tracker does not check that the folder exists; it takes the name from the line as it
    // stands.
    QTest::newRow("a folder that does not exist is followed all the same")
        << QStringList{"make: Entering directory '/no/such/folder'"} << QStringList{"* /no/such/folder"};
    // A relative name is joined to the folder make was in and then tidied: /start + sub/../lib
    // gives /start/lib.
    QTest::newRow("a relative name is taken from where make was")
        << QStringList{"make: Entering directory 'sub/../lib'"} << QStringList{"* /start/lib"};
    // The leading colon is not read as part of the "make:" prefix; /start/:odd/../lib still tidies
    // to /start/lib.
    QTest::newRow("a relative name that starts with a colon")
        << QStringList{"make: Entering directory ':odd/../lib'"} << QStringList{"* /start/lib"};
    // The line still counts as a directory line (marked *), but /b was never entered, so /a stays
    // current.
    QTest::newRow("leaving a folder never entered changes nothing")
        << QStringList{"make: Entering directory '/a'", "make: Leaving directory '/b'"} << QStringList{"* /a", "* /a"};
    // Leaving /a takes it out from under /b, and /b stays current. When /b is left, nothing
    // remains entered, so the folder falls back to /start.
    QTest::newRow("parallel makes leaving in another order")
        << QStringList{"make[1]: Entering directory '/a'", "make[1]: Entering directory '/b'",
                       "make[1]: Leaving directory '/a'", "x", "make[1]: Leaving directory '/b'"}
        << QStringList{"* /a", "* /b", "* /b", "/b", "* /start"};
    // The tracker rejects every one of these lines: readLine returns false and the folder stays
    // /start.
    QTest::newRow("look-alikes change nothing")
        << QStringList{"game.c: Entering directory '/a'", "make: entering directory '/a'",
                       "make[x]: Entering directory '/a'", "my make: Entering directory '/a'",
                       "make: Entering directory /a", "make: Entering directory ''",
                       "make: *** [Makefile:3: all] Error 1", "  make: Entering directory '/a'",
                       QString(70, u'x') + "make: Entering directory '/a'"}
        << QStringList{"/start", "/start", "/start", "/start", "/start", "/start", "/start", "/start", "/start"};

    QStringList deep;
    QStringList deepFolders;
    // maxDepth + 1 folders are entered, /d0 to /dmaxDepth, one more than the tracker follows.
    const qsizetype depth = MakeDirectoryTracker::maxDepth;
    for (qsizetype level = 0; level <= depth; ++level) {
        deep << QStringLiteral("make[1]: Entering directory '/d%1'").arg(level);
        deepFolders << QStringLiteral("* /d%1").arg(level);
    }
    for (qsizetype level = depth; level >= 0; --level) {
        deep << QStringLiteral("make[1]: Leaving directory '/d%1'").arg(level);
        // Leaving /dN returns to /d(N-1) only while that folder is still followed. /d0 was
        // forgotten, so leaving /d1 returns to /start, and leaving /d0 afterwards changes nothing.
        deepFolders << (level > 1 ? QStringLiteral("* /d%1").arg(level - 1) : QStringLiteral("* /start"));
    }
    QTest::newRow("nested deeper than followed, the outermost folder is forgotten") << deep << deepFolders;
}

void TestMakeDirectories::folders()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, folders);
    // /start is the folder relative names are taken from, and the one the tracker returns to once
    // every followed folder is left.
    MakeDirectoryTracker tracker(QStringLiteral("/start"));
    QStringList seen;
    for (const QString &line : std::as_const(lines)) {
        // readLine takes the line as UTF-8 bytes and returns whether it was a directory line; the
        // test prefixes those with "* ".
        const bool directoryLine = tracker.readLine(line.toUtf8());
        seen << (directoryLine ? QStringLiteral("* ") : QString()) + tracker.folder();
    }
    QCOMPARE(seen, folders);
}

// Folders entered and left in the same order, as parallel makes may print them: each line costs
// the same however many came before. Compared with a quarter of the lines, not against a clock
// a busy machine would miss: linear work takes about 4 times as long, quadratic work 16.
void TestMakeDirectories::manyFoldersTakeLinearTime()
{
    // The lambda builds count Entering lines, then count Leaving lines in the same order. Each
    // Leaving line therefore names the earliest folder still entered, and only the Leaving loop is
    // timed together with the Entering loop.
    const auto readTimed = [](int count, qint64 &milliseconds) {
        QList<QByteArray> lines;
        for (const char *verb : {"Entering", "Leaving"})
            for (int folder = 0; folder < count; ++folder)
                lines << QByteArray("make[1]: ") + verb + " directory '/p/d" + QByteArray::number(folder) + "'";
        MakeDirectoryTracker tracker(QStringLiteral("/start"));
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &line : std::as_const(lines))
            tracker.readLine(line);
        milliseconds = timer.elapsed();
        // The final folder is compared with /start, so the timed reading is checked for its result
        // as well as its time.
        return tracker.folder();
    };
    const int count = 40000;
    qint64 quarter = 0, whole = 0;
    QCOMPARE(readTimed(count / 4, quarter), QStringLiteral("/start"));
    QCOMPARE(readTimed(count, whole), QStringLiteral("/start"));
    // The 200 ms allowance keeps the check meaningful when the quarter run takes 0 or 1 ms. For
    // example, a quarter run of 10 ms allows up to 280 ms, well above linear (about 40) and below
    // quadratic (about 160 plus noise).
    QVERIFY2(whole < 8 * quarter + 200, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(whole).arg(quarter)));
}

QTEST_GUILESS_MAIN(TestMakeDirectories)
#include "test_makedirectories.moc"
