// How a document's bytes are taken: valid UTF-8 or 8-bit text, and the line end new lines get.
#include "core/textencoding.h"

#include <QtTest>

class TestTextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void isValidUtf8_data();
    void isValidUtf8();
    void firstLineEnd_data();
    void firstLineEnd();
};

void TestTextEncoding::isValidUtf8_data()
{
    // Each row pairs a byte array with whether isValidUtf8 must accept it; the row names say which
    // rule of UTF-8 a refused row breaks.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("int x;\n") << true;
    // An empty array has no bad sequence in it, so it counts as valid.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << true;
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x8e\xae") << true;
    // The length 3 is needed because the char* constructor would stop at the NUL; an embedded NUL
    // byte is still valid UTF-8.
    QTest::newRow("nul") << QByteArray("a\0b", 3) << true;
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << false;
    // The lead byte announces a longer sequence than the array still holds, so a sequence cut off
    // by the end of the data must fail.
    QTest::newRow("truncated at end") << QByteArray("\xe2\x82") << false;
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
}

void TestTextEncoding::isValidUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(::isValidUtf8(bytes), valid);
}

void TestTextEncoding::firstLineEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineEnd");
    // With no line end in the text at all, Lf is the answer.
    QTest::newRow("none") << QByteArray("x") << int(LineEnd::Lf);
    // Only the first line end decides: the CRLF later in "a\nb\r\n" does not change the Lf result.
    QTest::newRow("lf") << QByteArray("a\nb\r\n") << int(LineEnd::Lf);
    QTest::newRow("crlf") << QByteArray("a\r\nb\n") << int(LineEnd::CrLf);
    // A lone CR followed by other text is Cr, even though a CRLF comes later.
    QTest::newRow("cr") << QByteArray("a\rb\r\n") << int(LineEnd::Cr);
    // A CR as the last byte, with nothing after it, is taken as Cr and not as the start of an
    // unfinished CRLF.
    QTest::newRow("cr at end") << QByteArray("a\r") << int(LineEnd::Cr);
}

void TestTextEncoding::firstLineEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineEnd);
    // LineEnd is cast to int because the column is stored as int.
    QCOMPARE(int(::firstLineEnd(bytes)), lineEnd);
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "test_textencoding.moc"
