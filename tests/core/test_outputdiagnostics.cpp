// The diagnostics of a tool's output: read once as lines complete, a message over several lines
// as one, files taken from the run's folder, and forgotten with their lines.
#include "core/outputdiagnostics.h"
#include "core/outputlines.h"

#include <QTest>

namespace {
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

class TestOutputDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void links_data();
    void links();
    void linkAtFindsEachLineOfAMessage();
};

void TestOutputDiagnostics::links_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<qsizetype>("keptLines");
    QTest::addColumn<QStringList>("links");

    const qsizetype all = 1000;
    QTest::newRow("one a line") << QByteArrayList{"a.c(1): Error: x\nplain\nb.c:2:3: warning: y\n"} << all
                                << QStringList{"0-0 /run/a.c:1", "2-2 /run/b.c:2"};
    QTest::newRow("folders resolved") << QByteArrayList{"../lib/x.s(7): Error: z\n/abs/y.c(3): Error: w\n"} << all
                                      << QStringList{"0-0 /lib/x.s:7", "1-1 /abs/y.c:3"};
    QTest::newRow("message over several lines, split between chunks")
        << QByteArrayList{"compiling\n;error: g.c(8)\n; y", " = 2;\n;   ^\n;**", "* undeclared ***\nafter\n"} << all
        << QStringList{"1-4 /run/g.c:8"};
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

QTEST_GUILESS_MAIN(TestOutputDiagnostics)
#include "test_outputdiagnostics.moc"
