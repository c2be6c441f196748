// The Output pane's rows as a model: notes, lines, the unfinished line, the note of dropped lines
// and the links, with every change announced as views expect it.
#include "toolrun/outputmodel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList rowsOf(const OutputModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row).data().toString();
    return rows;
}

// The rows that are links, by their text.
QStringList linksOf(const OutputModel &model)
{
    QStringList links;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (index.data(OutputModel::LinkRole).toBool())
            links << index.data().toString();
    }
    return links;
}
} // namespace

class TestOutputModel : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void rowsOfNotesAndLinks();
    void messageShownInPiecesBecomesALinkOnAllItsRows_data();
    void messageShownInPiecesBecomesALinkOnAllItsRows();
};

void TestOutputModel::rows_data()
{
    QTest::addColumn<qsizetype>("keptLines");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<bool>("showEach");     // each chunk shown once it arrived, or all at once
    QTest::addColumn<QStringList>("shown"); // the rows after the last chunk, before the end
    QTest::addColumn<QStringList>("links"); // the link rows at the end

    const qsizetype all = 1000;
    QTest::newRow("unfinished line grows into lines") << all << QByteArrayList{"abc", "def\ng", "h"} << true
                                                      << QStringList{"Running", "abcdef", "gh"} << QStringList{};
    QTest::newRow("unfinished line ends alone") << all << QByteArrayList{"abc", "\n"} << true
                                                << QStringList{"Running", "abc"} << QStringList{};
    QTest::newRow("nothing") << all << QByteArrayList{} << true << QStringList{"Running"} << QStringList{};
    // Lines go as more output comes.
    QTest::newRow("oldest lines dropped, with a note")
        << qsizetype(3) << QByteArrayList{"a\nb\n", "c\nd\ne\n", "f\n"} << true
        << QStringList{"Running", "(\u2026 2 earlier lines dropped)", "c", "d", "e", "f"} << QStringList{};
    QTest::newRow("dropped before they were shown")
        << qsizetype(2) << QByteArrayList{"a\nb\nc\n", "d\ne\n", "f\n"} << false
        << QStringList{"Running", "(\u2026 3 earlier lines dropped)", "d", "e", "f"} << QStringList{};
    QTest::newRow("links go with their lines")
        << qsizetype(2) << QByteArrayList{"g.c(1): Error: x\n", "p\nq\n", "r\nh.c(2): Error: y\n"} << true
        << QStringList{"Running", "(\u2026 1 earlier lines dropped)", "p", "q", "r", "h.c(2): Error: y"}
        << QStringList{"h.c(2): Error: y"};
    QTest::newRow("a message partly dropped stays a link on its kept lines")
        << qsizetype(2) << QByteArrayList{";error: g.c(8)\n; y = 2;\n", ";   ^\n;*** undeclared ***\n", "next"} << true
        << QStringList{"Running", "(\u2026 2 earlier lines dropped)", ";   ^", ";*** undeclared ***", "next"}
        << QStringList{";   ^", ";*** undeclared ***"};
}

void TestOutputModel::rows()
{
    QFETCH(qsizetype, keptLines);
    QFETCH(QByteArrayList, chunks);
    QFETCH(bool, showEach);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, links);
    OutputLines::Limits limits;
    limits.keptLines = keptLines;
    OutputModel model(nullptr, limits);
    // Fails the test at the first change that a view would misread.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.start({QStringLiteral("Running")}, QStringLiteral("/run"));
    for (const QByteArray &chunk : std::as_const(chunks)) {
        model.append(chunk);
        if (showEach)
            model.show();
    }
    model.show();
    QCOMPARE(rowsOf(model), shown);
    model.finish({QStringLiteral("Done")});
    // The unfinished line is complete; nothing else moves.
    QCOMPARE(rowsOf(model), shown + QStringList{QStringLiteral("Done")});
    QCOMPARE(linksOf(model), links);

    // A new run starts from nothing.
    model.start({QStringLiteral("Again")}, QStringLiteral("/run"));
    QCOMPARE(rowsOf(model), QStringList{QStringLiteral("Again")});
    QCOMPARE(model.diagnostics().links().size(), size_t(0));
}

void TestOutputModel::rowsOfNotesAndLinks()
{
    OutputModel model;
    model.setLinkColours(Qt::red, Qt::darkYellow);
    model.start({QStringLiteral("Running: cc 'a.c'")}, QStringLiteral("/run"));
    model.append("plain\na.c(3): Error: x\na.c:4:1: warning: y\n");
    model.finish({QStringLiteral("Exited with code 1")});

    const auto font = [&](int row) { return model.index(row).data(Qt::FontRole).value<QFont>(); };
    const auto colour = [&](int row) { return model.index(row).data(Qt::ForegroundRole).value<QColor>(); };
    // Notes are bold; plain lines have no look of their own; links are underlined, in their colour.
    QVERIFY(font(0).bold());
    QVERIFY(!model.index(1).data(Qt::FontRole).isValid());
    QVERIFY(!colour(1).isValid());
    QVERIFY(font(2).underline());
    QCOMPARE(colour(2), QColor(Qt::red));
    QCOMPARE(colour(3), QColor(Qt::darkYellow));
    QVERIFY(font(4).bold());
    QCOMPARE(model.linkAt(2)->diagnostic.file, QStringLiteral("/run/a.c"));
    QCOMPARE(model.linkAt(3)->diagnostic.line, 4);
    QVERIFY(!model.linkAt(1));
    QVERIFY(!model.linkAt(4));
    QVERIFY(!model.linkAt(5));
}

void TestOutputModel::messageShownInPiecesBecomesALinkOnAllItsRows_data()
{
    QTest::addColumn<QByteArray>("before"); // shown before the message's last line completes
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("by a line of its own") << QByteArray(";error: g.c(8)\n; y = 2;\n") << QByteArray(";*** undeclared ***\n");
    QTest::newRow("as the unfinished line ends") << QByteArray(";error: g.c(8)\n; y = 2;\n;*** undeclared ***")
                                                 << QByteArray("\n");
}

void TestOutputModel::messageShownInPiecesBecomesALinkOnAllItsRows()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    OutputModel model;
    model.start({QStringLiteral("Running")}, QStringLiteral("/run"));
    model.append(before);
    model.show();
    QCOMPARE(linksOf(model), QStringList());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.append(after);
    model.show();
    QCOMPARE(linksOf(model), (QStringList{";error: g.c(8)", "; y = 2;", ";*** undeclared ***"}));
    // Views and screen readers hear of every row that became a link and was there before.
    QSet<int> told;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
            told.insert(row);
    }
    QVERIFY2(told.contains(1) && told.contains(2), qPrintable(QString::number(told.size())));
}

QTEST_MAIN(TestOutputModel)
#include "test_outputmodel.moc"
