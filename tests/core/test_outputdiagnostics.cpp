// The diagnostics of a tool's output: read once as lines complete, a message over several lines
// as one, files taken from the run's folder, and forgotten with their lines.
#include "core/outputdiagnostics.h"
#include "core/outputlines.h"

#include "support/fixtures.h"

#include <QFile>
#include <QTest>

namespace {
// Reads a recorded output from the pce-toolchain fixtures. qFatal stops the run if the file is
// absent, so a missing file cannot pass as empty output.
QByteArray toolchainOutput(const QString &name)
{
    QFile file(fixture(QStringLiteral("pce-toolchain/") + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// "first-last file:line" for each diagnostic.
QStringList describe(const OutputDiagnostics &diagnostics)
{
    QStringList links;
    for (const OutputDiagnostics::Link &link : diagnostics.links()) {
        links << QStringLiteral("%1-%2 %3:%4")
                     .arg(link.firstLine)
                     .arg(link.lastLine)
                     .arg(link.diagnostic.file)
                     .arg(link.diagnostic.line);
    }
    return links;
}
} // namespace

// Each slot feeds output to OutputLines and calls OutputDiagnostics::update after every append. It
// then compares the links, each a range of output lines with the file and line it points to.
class TestOutputDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void links_data();
    void links();
    void linkAtFindsEachLineOfAMessage();
    void makeRuns_data();
    void makeRuns();
};

void TestOutputDiagnostics::links_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<qsizetype>("keptLines");
    QTest::addColumn<QStringList>("links");

    // 1000 is more lines than any row has, so nothing is dropped in the rows that use it.
    const qsizetype all = 1000;
    QTest::newRow("one a line") << QByteArrayList{"a.c(1): Error: x\nplain\nb.c:2:3: warning: y\n"} << all
                                << QStringList{"0-0 /run/a.c:1", "2-2 /run/b.c:2"};
    // ../lib taken from /run becomes /lib, while an absolute name is kept.
    QTest::newRow("folders resolved") << QByteArrayList{"../lib/x.s(7): Error: z\n/abs/y.c(3): Error: w\n"} << all
                                      << QStringList{"0-0 /lib/x.s:7", "1-1 /abs/y.c:3"};
    QTest::newRow("message over several lines, split between chunks")
        << QByteArrayList{"compiling\n;error: g.c(8)\n; y", " = 2;\n;   ^\n;**", "* undeclared ***\nafter\n"} << all
        << QStringList{"1-4 /run/g.c:8"};
    // The last line has no line end, so it is read only once finish has completed it.
    QTest::newRow("a last line without a line end")
        << QByteArrayList{"plain\ng.c(4): Error: x"} << all << QStringList{"1-1 /run/g.c:4"};
    QTest::newRow("forgotten with their lines")
        << QByteArrayList{"a.c(1): Error: x\n", "p\nq\nr\n", "b.c(2): Error: y\n", "s\n"} << qsizetype(3)
        << QStringList{"4-4 /run/b.c:2"};
    QTest::newRow("a message partly dropped, kept on its kept lines")
        << QByteArrayList{";error: g.c(8)\n; y = 2;\n", ";   ^\n;*** undeclared ***\n", "next\n"} << qsizetype(2)
        << QStringList{"0-3 /run/g.c:8"};
}

void TestOutputDiagnostics::links()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(qsizetype, keptLines);
    QFETCH(QStringList, links);
    OutputLines::Limits limits;
    limits.keptLines = keptLines;
    OutputLines lines(limits);
    OutputDiagnostics diagnostics(QStringLiteral("/run"));
    for (const QByteArray &chunk : std::as_const(chunks)) {
        lines.append(chunk);
        diagnostics.update(lines);
    }
    // finish completes a last line that has no line end, and the update after it is needed to read
    // that line.
    lines.finish();
    diagnostics.update(lines);
    QCOMPARE(describe(diagnostics), links);
}

void TestOutputDiagnostics::linkAtFindsEachLineOfAMessage()
{
    OutputLines lines;
    lines.append("a\n;error: g.c(8)\n; y = 2;\n;*** undeclared ***\nb\nc.c(1): Error: x\n");
    OutputDiagnostics diagnostics(QStringLiteral("/run"));
    diagnostics.update(lines);
    const QList<int> expected{-1, 1, 1, 1, -1, 5};
    for (qint64 line = 0; line < lines.endLine(); ++line) {
        const OutputDiagnostics::Link *link = diagnostics.linkAt(line);
        QCOMPARE(link ? int(link->firstLine) : -1, expected[line]);
    }
}

void TestOutputDiagnostics::makeRuns_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("folder"); // where the run started
    QTest::addColumn<QStringList>("links");

    // This is the folder the recorded run started in, and expected paths are built under it.
    const QString hucc = QStringLiteral("/home/user/pcedev/examples/hucc");
    const QString tutorial = hucc + QStringLiteral("/obeybrew-tutorial1");
    // The three links to tutorial1.c:6 are separate diagnostics at 41-44, 45-48 and 49-52. make's
    // error lines point to the Makefile of the folder make was in at that line, the tutorial
    // folder or hucc.
    QTest::newRow("recursive make, the compiler's error in a subfolder")
        << toolchainOutput(QStringLiteral("make-w-recursive-hucc-error.txt")) << hucc
        << QStringList{"41-44 " + tutorial + "/tutorial1.c:6", "45-48 " + tutorial + "/tutorial1.c:6",
                       "49-52 " + tutorial + "/tutorial1.c:6", "56-56 " + tutorial + "/Makefile:10",
                       "58-58 " + hucc + "/Makefile:18", "60-60 " + hucc + "/Makefile:11"};
    QTest::newRow("a CD image and a SuperGrafx image built, nothing to report")
        << toolchainOutput(QStringLiteral("make-w-cd-and-sgx.txt")) << hucc + QStringLiteral("/shmup")
        << QStringList{};
    // The directory lines override the starting folder /run. ../../other taken from /p/sub becomes
    // /other, and once /p/sub is left, z.c is taken from /p.
    QTest::newRow("absolute names and names outside the project stay as they are")
        << QByteArray("make: Entering directory '/p'\nmake[1]: Entering directory '/p/sub'\n"
                      "/abs/x.c:3:1: error: e\n../../other/y.c(4): Error: f\n"
                      "make[1]: Leaving directory '/p/sub'\nz.c(5): Error: g\n")
        << QStringLiteral("/run") << QStringList{"2-2 /abs/x.c:3", "3-3 /other/y.c:4", "5-5 /p/z.c:5"};
    QTest::newRow("a fault of a sub-make's Makefile, and the recipe that ran it")
        << QByteArray("make: Entering directory '/p'\nmake -C sub\nmake[1]: Entering directory '/p/sub'\n"
                      "Makefile:2: *** missing separator.  Stop.\nmake[1]: Leaving directory '/p/sub'\n"
                      "make: *** [Makefile:2: all] Error 2\nmake: Leaving directory '/p'\n")
        << QStringLiteral("/p") << QStringList{"3-3 /p/sub/Makefile:2", "5-5 /p/Makefile:2"};
    // The Leaving line cuts the message before its closing line, so no link is made from it.
    QTest::newRow("a directory line ends a message of several lines")
        << QByteArray(";error: a.c(1)\n; x\nmake: Leaving directory '/p'\n;*** undeclared ***\n")
        << QStringLiteral("/p") << QStringList{};
}

void TestOutputDiagnostics::makeRuns()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, folder);
    QFETCH(QStringList, links);
    OutputLines lines;
    OutputDiagnostics diagnostics(folder);
    // In pieces that cut lines, as a pipe gives them.
    for (qsizetype at = 0; at < output.size(); at += 7) {
        // Each piece is at most 7 bytes and the last one is shorter: for 20 bytes the pieces are
        // 7, 7 and 6.
        lines.append(QByteArrayView(output).sliced(at, std::min<qsizetype>(7, output.size() - at)));
        diagnostics.update(lines);
    }
    lines.finish();
    diagnostics.update(lines);
    QCOMPARE(describe(diagnostics), links);
}

QTEST_GUILESS_MAIN(TestOutputDiagnostics)
#include "test_outputdiagnostics.moc"
