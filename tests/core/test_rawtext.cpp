// Text that keeps its bytes: settings values that are not UTF-8 survive decoding, the options
// dialog's 8-bit fields and encoding, byte for byte.
#include "core/rawtext.h"

#include <QTest>

class TestRawText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void editedEightBitField_data();
    void editedEightBitField();
};

void TestRawText::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("shown"); // in an options field

    QTest::newRow("ASCII") << QByteArray("cl65 -t pce") << false << "cl65 -t pce";
    QTest::newRow("UTF-8") << QByteArray("/opt/\xc3\xa9mu") << false << QString::fromUtf8("/opt/\xc3\xa9mu");
    QTest::newRow("Latin-1") << QByteArray("/opt/\xe9mu") << true << QString::fromLatin1("/opt/\xe9mu");
    QTest::newRow("UTF-8 and a stray byte") << QByteArray("\xc3\xa9\xff") << true << QString::fromLatin1("\xc3\xa9\xff");
    QTest::newRow("truncated UTF-8") << QByteArray("emu \xe2\x82") << true << QString::fromLatin1("emu \xe2\x82");
    // U+DA487 is the pair DB29 DC87: its second half is not the raw byte 0x87.
    QTest::newRow("UTF-8 beyond U+FFFF") << QByteArray("e\xf3\x9a\x92\x87" "e") << false
                                         << QString::fromUtf8("e\xf3\x9a\x92\x87" "e");
    QTest::newRow("beyond U+FFFF, then a stray byte")
        << QByteArray("\xf3\x9a\x92\x87\xff") << true << QString::fromLatin1("\xf3\x9a\x92\x87\xff");
    QTest::newRow("empty") << QByteArray() << false << "";
    QTest::newRow("a byte order mark first") << QByteArray("\xef\xbb\xbf" "emu") << false << QStringLiteral("\ufeffemu");
}

void TestRawText::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, raw);
    QFETCH(QString, shown);
    const QString text = decodeRawText(bytes);
    QCOMPARE(holdsRawBytes(text), raw);
    QCOMPARE(encodeRawText(text), bytes);
    QCOMPARE(rawTextAsLatin1(text), shown);
    // Shown in an 8-bit field and taken back unchanged: the same bytes.
    if (raw)
        QCOMPARE(encodeRawText(rawTextFromLatin1(shown)), bytes);
}

void TestRawText::editedEightBitField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1 letters stay 8-bit") << QString::fromLatin1("/opt/\xe9mu -x") << QByteArray("/opt/\xe9mu -x");
    QTest::newRow("beyond Latin-1: as typed, in UTF-8") << QString::fromUtf8("/opt/\xe2\x82\xac") << QByteArray("/opt/\xe2\x82\xac");
}

void TestRawText::editedEightBitField()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeRawText(rawTextFromLatin1(typed)), bytes);
}

QTEST_GUILESS_MAIN(TestRawText)
#include "test_rawtext.moc"
