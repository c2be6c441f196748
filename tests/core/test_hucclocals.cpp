// The locals of hucc's functions from its assembler output: the real program's, and the forms
// that are no stack place.
#include "support/fixtures.h"
#include "core/hucclocals.h"

#include <QFile>
#include <QtTest>

class TestHuccLocals : public QObject
{
    Q_OBJECT

private slots:
    void theRealProgram();
    void forms_data();
    void forms();
};

// Runs on the watch/watch.s fixture, which must yield exactly one function, _main, with a single
// local i at stack offset 0 and its C declaration.
void TestHuccLocals::theRealProgram()
{
    QFile file(fixture(QStringLiteral("watch/watch.s")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QHash<QByteArray, QList<HuccLocal>> functions = huccLocals(file.readAll());
    QCOMPARE(functions.keys(), QList<QByteArray>{"_main"});
    const QList<HuccLocal> locals = functions.value("_main");
    QCOMPARE(locals.size(), 1);
    QCOMPARE(locals[0].name, QByteArray("i"));
    QCOMPARE(locals[0].stackOffset, 0);
    QCOMPARE(locals[0].declaration, QByteArray("unsigned char i;"));
}

void TestHuccLocals::forms_data()
{
    QTest::addColumn<QByteArray>("assembler");
    // Functions are joined by '|' and locals by " / ", each local as name@offset then its
    // declaration. An expected "" means huccLocals returned no function at all, since a function
    // without locals would still print as "_x:".
    QTest::addColumn<QString>("expected"); // "function: name@offset declaration / ..."
    // n is seen at offset 2 twice, counting the __st.wsiq's second operand, and at offset 4 once,
    // so 2 is kept; arg has no .dbg declaration and so shows as plain "arg@6".
    QTest::newRow("the offset used most, a parameter without a declaration")
        << QByteArray(".proc _f\n .dbg line, \"a.c\", 3; int n;\n __ld.wsq 2 /* n */\n __ld.wsq 4 /* n */\n"
                      " __st.wsiq 0, 2 /* n */\n __ld.wsq 6 /* arg */\n.endp\n")
        << "_f: n@2 int n; / arg@6";
    // The .dbg line "i = 0;" is not taken as i's declaration; "char i;" is, even though it comes
    // after it.
    QTest::newRow("a statement that uses the name declares nothing")
        << QByteArray(".proc _g\n .dbg line, \"a.c\", 3; i = 0;\n .dbg line, \"a.c\", 2; char i;\n __ld.usq 1 /* i */\n.endp\n")
        << "_g: i@1 char i;";
    QTest::newRow("an address with an offset is no stack place")
        << QByteArray(".proc _h\n lda __h_end - 4 /* bonkx */\n.endp\n") << "";
    QTest::newRow("outside a function, a comment that is no name, an unclosed one")
        << QByteArray(" __ld.usq 0 /* x */\n.proc _k\n __ld.usq 0 /* two words */\n __ld.usq 0 /* y\n.endp\n") << "";
    QTest::newRow("a function never closed") << QByteArray(".proc _m\n __ld.usq 0 /* z */\n") << "";
}

void TestHuccLocals::forms()
{
    QFETCH(QByteArray, assembler);
    QFETCH(QString, expected);
    QStringList shown;
    const QHash<QByteArray, QList<HuccLocal>> functions = huccLocals(assembler);
    // QHash order is unspecified, but each row yields at most one function, so the joined order
    // cannot vary.
    for (auto it = functions.cbegin(); it != functions.cend(); ++it) {
        QStringList locals;
        for (const HuccLocal &local : it.value())
            locals << QStringLiteral("%1@%2 %3").arg(QString::fromLatin1(local.name)).arg(local.stackOffset)
                          .arg(QString::fromLatin1(local.declaration)).trimmed();
        shown << QString::fromLatin1(it.key()) + QStringLiteral(": ") + locals.join(QStringLiteral(" / "));
    }
    QCOMPARE(shown.join(QLatin1Char('|')).trimmed(), expected.trimmed());
}

QTEST_GUILESS_MAIN(TestHuccLocals)
#include "test_hucclocals.moc"
