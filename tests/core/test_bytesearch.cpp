// Where a pattern's bytes stand in a text's bytes, forward and backward, with or without case.
#include "core/bytesearch.h"

#include <QtTest>

// Checks ::findBytes on positions in a byte text, forward and backward, with or without case
// folding.
class TestByteSearch : public QObject
{
    Q_OBJECT

private slots:
    void findBytes_data();
    void findBytes();
};

void TestByteSearch::findBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("found");
    //                                          0123456789
    QTest::newRow("forward") << QByteArray("abcabcabc") << QByteArray("cab") << 0 << true << false << 2;
    // from is inclusive: a match starting exactly at from is found.
    QTest::newRow("forward from a match") << QByteArray("abcabcabc") << QByteArray("cab") << 2 << true << false << 2;
    // From 3 the next "cab" starts at 5.
    QTest::newRow("forward past it") << QByteArray("abcabcabc") << QByteArray("cab") << 3 << true << false << 5;
    // The only later start would be 6, where "abc" stands, so none is found.
    QTest::newRow("forward, none after") << QByteArray("abcabcabc") << QByteArray("cab") << 6 << true << false << -1;
    // Backward finds the last match starting at or before from: 5 for from 6.
    QTest::newRow("backward") << QByteArray("abcabcabc") << QByteArray("cab") << 6 << false << false << 5;
    QTest::newRow("backward from a match") << QByteArray("abcabcabc") << QByteArray("cab") << 5 << false << false << 5;
    QTest::newRow("backward before it") << QByteArray("abcabcabc") << QByteArray("cab") << 4 << false << false << 2;
    // The first "cab" starts at 2, past from 1.
    QTest::newRow("backward, none before") << QByteArray("abcabcabc") << QByteArray("cab") << 1 << false << false << -1;
    // After "aa" matches at 0 and fails on the third byte, the match at 2 must still be found.
    QTest::newRow("repeated bytes") << QByteArray("aaaab") << QByteArray("aab") << 0 << true << false << 2;
    QTest::newRow("repeated bytes, backward") << QByteArray("baaaa") << QByteArray("baa") << 2 << false << false << 0;
    QTest::newRow("whole text") << QByteArray("xyz") << QByteArray("xyz") << 0 << true << false << 0;
    QTest::newRow("longer than the text") << QByteArray("xy") << QByteArray("xyz") << 0 << true << false << -1;
    // Backward from 2 is refused because "yz" cannot start there, although "yz" does start at 1.
    QTest::newRow("from past the last start") << QByteArray("xyz") << QByteArray("yz") << 2 << false << false << -1;
    // A negative from finds nothing rather than searching from 0.
    QTest::newRow("from before the text") << QByteArray("xyz") << QByteArray("x") << -1 << true << false << -1;
    // An empty pattern finds nothing, not position 0.
    QTest::newRow("empty pattern") << QByteArray("xyz") << QByteArray() << 0 << true << false << -1;
    QTest::newRow("case kept") << QByteArray("Sprite sprite") << QByteArray("sprite") << 0 << true << false << 7;
    QTest::newRow("case ignored") << QByteArray("SPRITE sprite") << QByteArray("sPrItE") << 0 << true << true << 0;
    QTest::newRow("case ignored, backward") << QByteArray("sprite SPRITE") << QByteArray("Sprite") << 7 << false << true << 7;
    // These pairs differ by 0x20 as letter cases do, but only ASCII letters fold.
    QTest::newRow("only ASCII letters fold") << QByteArray("[\\]@") << QByteArray("{|}`") << 0 << true << true << -1;
    // Bytes at or above 0x80 are compared unchanged even when case is ignored.
    QTest::newRow("high bytes kept") << QByteArray("caf\xc3\xa9") << QByteArray("\xc3\xa9") << 0 << true << true << 3;
}

void TestByteSearch::findBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(bool, ignoreCase);
    QFETCH(int, found);
    // The expected int is widened to qsizetype, the type findBytes returns, for QCOMPARE.
    QCOMPARE(::findBytes(text, pattern, from, forward, ignoreCase), qsizetype(found));
}

QTEST_GUILESS_MAIN(TestByteSearch)
#include "test_bytesearch.moc"
