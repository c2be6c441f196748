// The journal format: what is written reads back the same; a journal cut short reads as none.
#include "core/journal.h"

#include <QTest>

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void cutShortOrForeignIsNone();
};

void TestJournal::roundTrip_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QByteArray>("bytes");
    // The rows cover empty bytes, a non-ASCII caption, bytes holding NUL and CR LF, a caption with
    // a line end and a 100000-byte body, and each must come back unchanged.
    QTest::newRow("untitled, empty") << "New File" << true << QByteArray();
    QTest::newRow("named, Latin-1 and NUL") << "/home/u/jeu été.c" << false << QByteArray("caf\xe9\0x\r\n", 8);
    QTest::newRow("caption with a line end") << "/tmp/a\nb.s" << false << QByteArray(100000, 'x');
}

void TestJournal::roundTrip()
{
    QFETCH(QString, caption);
    QFETCH(bool, untitled);
    QFETCH(QByteArray, bytes);
    // The disk part holds 1234567890123456789, beyond 32 bits, and is compared whole with ==.
    const JournalEntry entry{caption, untitled, {true, 42, 1234567890123456789, 99}, 1700000000000, bytes};
    const auto read = parseJournal(formatJournal(entry));
    QVERIFY(read);
    QCOMPARE(read->caption, caption);
    QCOMPARE(read->untitled, untitled);
    QVERIFY(read->disk == entry.disk);
    QCOMPARE(read->changedMs, entry.changedMs);
    QCOMPARE(read->bytes, bytes);
}

void TestJournal::cutShortOrForeignIsNone()
{
    const QByteArray whole = formatJournal({QStringLiteral("a.c"), false, {}, 1, QByteArray(1000, 'z')});
    // Lengths 0, 3, half the entry and one byte short of it must all read as no journal.
    for (const qsizetype length : {qsizetype(0), qsizetype(3), whole.size() / 2, whole.size() - 1})
        QVERIFY2(!parseJournal(whole.left(length)), qPrintable(QString::number(length)));
    // Neither lines in another key=value format nor bytes after a whole entry are accepted.
    QVERIFY(!parseJournal(QByteArray("emu0=x\r\npcecc=y\r\n")));
    QVERIFY(!parseJournal(whole + "trailing"));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
