// What a watch row may hold, read into a name with its steps or an address with its size, or
// the reason it is neither.
#include "core/watchexpression.h"

#include <QtTest>

class TestWatchExpression : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestWatchExpression::parse_data()
{
    QTest::addColumn<QString>("text");
    // "name" then each step ("[2]", ".x", "->x"); "$addr:size" or "zp:$addr:size"; "error: ...".
    QTest::addColumn<QString>("read");

    // The read column writes a valid result as the name followed by its steps, each with a leading
    // blank, so the test can compare how the text was split.
    QTest::newRow("a C global") << "score" << "score";
    QTest::newRow("blanks around") << "  score\t" << "score";
    QTest::newRow("an assembler label") << "_score" << "_score";
    // A dot followed by digits stays part of the name and is not read as a member step.
    QTest::newRow("a local label's number") << "_set_font_pal.1" << "_set_font_pal.1";
    QTest::newRow("an element, a member") << "ships[2].x" << "ships [2] .x";
    // Blanks are allowed inside and between steps and are dropped from the result.
    QTest::newRow("blanks between steps") << "ships [ 2 ] . speed" << "ships [2] .speed";
    QTest::newRow("through a pointer") << "current->name[1]" << "current ->name [1]";
    // An index may be given in hex and is held as a number, so 0x0A is shown as 10.
    QTest::newRow("a hex index") << "message[0x0A]" << "message [10]";
    // An address with no size has a size of 1, and the hex is shown in capitals with no leading
    // zeros.
    QTest::newRow("an address") << "$2098" << "$2098:1";
    QTest::newRow("an address with a size") << "$22fd:2" << "$22FD:2";
    // The 0x prefix is read like $, and blanks around the ':' are allowed.
    QTest::newRow("0x, as C writes it") << "0x22FD : 2" << "$22FD:2";
    QTest::newRow("the zero page") << "zp:$94" << "zp:$94:1";
    // The zp: prefix is matched in any case.
    QTest::newRow("ZP: in capitals") << "ZP:$10:4" << "zp:$10:4";

    QTest::newRow("empty") << "" << "error: an empty expression";
    QTest::newRow("blanks only") << "   " << "error: an empty expression";
    QTest::newRow("a number without $") << "2098" << "error: no name, nor an address starting with $";
    QTest::newRow("$ alone") << "$" << "error: no hex digits after the $";
    // $10000 is one past $FFFF, the last address of 64 KB.
    QTest::newRow("past the CPU's memory") << "$10000" << "error: $10000 is past the end of the CPU's 64 KB";
    // In the zero page the limit is $FF, so $100 is refused.
    QTest::newRow("past the zero page") << "zp:$100" << "error: $100 is past the end of the zero page";
    // An address too long to fit in 32 bits gets the same message as one past 64 KB.
    QTest::newRow("more than 32 bits") << "$123456789" << "error: $123456789 is past the end of the CPU's 64 KB";
    // Sizes run from 1 to 256 inclusive, so both 0 and 257 fail.
    QTest::newRow("size 0") << "$2000:0" << "error: a size from 1 to 256 after the ':'";
    QTest::newRow("size too large") << "$2000:257" << "error: a size from 1 to 256 after the ':'";
    QTest::newRow("something after the address") << "$2000 + 1" << "error: '+ 1' after the expression";
    QTest::newRow("an unclosed index") << "ships[2" << "error: an index is a number in [ ]";
    QTest::newRow("a name as index") << "ships[i]" << "error: an index is a number in [ ]";
    QTest::newRow("a negative index") << "ships[-1]" << "error: an index is a number in [ ]";
    QTest::newRow("no member after the dot") << "ships[0]." << "error: a member's name after .";
    QTest::newRow("no member after the arrow") << "current->" << "error: a member's name after ->";
    // A name may only be followed by [, . or ->; any other character is refused and named in the
    // message.
    QTest::newRow("arithmetic") << "score * 2" << "error: '*' where [, . or -> may follow";
}

void TestWatchExpression::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const WatchExpression expression = parseWatchExpression(text);
    QString shown;
    // The switch turns each kind into the text form used in the read column, so one string compare
    // checks the kind, the fields and the order of the steps together.
    switch (expression.kind) {
    case WatchExpression::Kind::Invalid:
        shown = QStringLiteral("error: ") + expression.error;
        break;
    case WatchExpression::Kind::Address:
        // The first arg call fills %1 with the zp: prefix or nothing and %2 with the address in
        // capital hex; the second fills %3 with the size. The $ between them is literal.
        shown = QStringLiteral("%1$%2:%3")
                    .arg(expression.zeroPage ? QStringLiteral("zp:") : QString(),
                         QString::number(expression.address, 16).toUpper())
                    .arg(expression.size);
        break;
    case WatchExpression::Kind::Name:
        shown = QString::fromUtf8(expression.name);
        for (const WatchStep &step : expression.steps) {
            switch (step.kind) {
            case WatchStep::Kind::Element: shown += QStringLiteral(" [%1]").arg(step.index); break;
            case WatchStep::Kind::Member: shown += QStringLiteral(" .") + QString::fromUtf8(step.member); break;
            case WatchStep::Kind::PointedMember: shown += QStringLiteral(" ->") + QString::fromUtf8(step.member); break;
            }
        }
        break;
    }
    QCOMPARE(shown, read);
    // isValid must agree with the kind: true for every row that parsed, false for every error row.
    QCOMPARE(expression.isValid(), !read.startsWith(QLatin1String("error: ")));
}

QTEST_GUILESS_MAIN(TestWatchExpression)
#include "test_watchexpression.moc"
