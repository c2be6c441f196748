// A tool's output as lines: line ends, pieces of long lines, decoding, and the oldest lines going
// once the limits are reached.
#include "core/outputlines.h"

#include <QTest>

#include <utility>

namespace {
// Small limits, so that pieces and blocks are seen with short lines.
OutputLines::Limits small(qsizetype keptBytes = 1 << 20, qsizetype keptLines = 1 << 20)
{
    OutputLines::Limits limits;
    limits.pieceBytes = 8;
    limits.blockBytes = 32;
    limits.keptBytes = keptBytes;
    limits.keptLines = keptLines;
    return limits;
}

// Dropped lines keep their numbers, so the loop starts at firstLine, not 0. endLine is exclusive,
// and the unfinished line is not included.
QStringList textsOf(const OutputLines &lines)
{
    QStringList texts;
    for (qint64 line = lines.firstLine(); line < lines.endLine(); ++line)
        texts << lines.text(line);
    return texts;
}
} // namespace

class TestOutputLines : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void sameLinesHoweverTheOutputIsCut_data();
    void sameLinesHoweverTheOutputIsCut();
    void oldestLinesGo_data();
    void oldestLinesGo();
    void longestLine();
};

void TestOutputLines::lines_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("complete"); // before the output ends
    // The text after the last line end, while the output has not ended.
    QTest::addColumn<QString>("unfinished");
    QTest::addColumn<QStringList>("atTheEnd"); // once it has ended

    const QStringList oneTwo{"one", "two"};
    QTest::newRow("LF") << QByteArrayList{"one\ntwo\n"} << oneTwo << "" << oneTwo;
    QTest::newRow("CR LF") << QByteArrayList{"one\r\ntwo\r\n"} << oneTwo << "" << oneTwo;
    // A CR at the end of a chunk already ends the line. The LF that comes first in the next chunk
    // is taken as part of that same line end, not as an empty line.
    QTest::newRow("CR LF split between chunks") << QByteArrayList{"one\r", "\ntwo\r", "\n"} << oneTwo << "" << oneTwo;
    // A lone CR ends a line of its own, so progress counts come out as separate lines.
    QTest::newRow("lone CR") << QByteArrayList{"50%\r100%\rdone\n"} << QStringList{"50%", "100%", "done"} << ""
                             << QStringList{"50%", "100%", "done"};
    QTest::newRow("lone CR at the end") << QByteArrayList{"one\r"} << QStringList{"one"} << "" << QStringList{"one"};
    // The first CR ends a; the CR LF after it then ends an empty line.
    QTest::newRow("CR, then CR LF") << QByteArrayList{"a\r\r\nb\n"} << QStringList{"a", "", "b"} << ""
                                    << QStringList{"a", "", "b"};
    // A block is 32 bytes here: the CR is its last byte.
    const QByteArray fullBlock = "1234567\n1234567\n1234567\nabcdefg\r";
    const QStringList blockLines{"1234567", "1234567", "1234567", "abcdefg", "next"};
    // The LF at the start of the next block still joins the CR at the end of the last one, so no
    // empty line appears between abcdefg and next.
    QTest::newRow("CR LF across blocks") << QByteArrayList{fullBlock, "\nnext\n"} << blockLines << "" << blockLines;
    QTest::newRow("lone CR at a block's end") << QByteArrayList{fullBlock, "next\n"} << blockLines << "" << blockLines;
    // LF, CR LF and LF each end an empty line, giving three.
    QTest::newRow("empty lines") << QByteArrayList{"\n\r\n\n"} << QStringList{"", "", ""} << ""
                                 << QStringList{"", "", ""};
    // "two" stays unfinished until finish turns it into a line.
    QTest::newRow("no final line end") << QByteArrayList{"one\ntw", "o"} << QStringList{"one"} << "two" << oneTwo;
    QTest::newRow("nothing") << QByteArrayList{} << QStringList{} << "" << QStringList{};
    // C3 and A9 arrive in different chunks, yet they are decoded together as é.
    QTest::newRow("character split between chunks")
        << QByteArrayList{"caf\xc3", "\xa9\n"} << QStringList{"caf\u00e9"} << "" << QStringList{"caf\u00e9"};
    // Before the end, the incomplete byte is left out of the unfinished text. finish decodes it as
    // one U+FFFD.
    QTest::newRow("unfinished character") << QByteArrayList{"caf\xc3"} << QStringList{} << "caf"
                                          << QStringList{"caf\uFFFD"};
    // Each invalid byte becomes one U+FFFD.
    QTest::newRow("invalid UTF-8") << QByteArrayList{"a\xff\xfe b\n"} << QStringList{"a\uFFFD\uFFFD b"} << ""
                                   << QStringList{"a\uFFFD\uFFFD b"};
    // The NUL byte is shown as U+FFFD as well.
    QTest::newRow("NUL") << QByteArrayList{QByteArray("a\0b\n", 4)} << QStringList{"a\uFFFDb"} << ""
                         << QStringList{"a\uFFFDb"};
    // A piece is 8 bytes here.
    QTest::newRow("a piece long") << QByteArrayList{"12345678\n"} << QStringList{"12345678"} << ""
                                  << QStringList{"12345678"};
    QTest::newRow("a piece long, CR LF") << QByteArrayList{"12345678\r", "\n"} << QStringList{"12345678"} << ""
                                         << QStringList{"12345678"};
    // 19 bytes are cut into pieces of 8, 8 and 3, and each piece reads as a line.
    QTest::newRow("longer than a piece") << QByteArrayList{"123456789abcdefghij\n"}
                                         << QStringList{"12345678", "9abcdefg", "hij"} << ""
                                         << QStringList{"12345678", "9abcdefg", "hij"};
    // An 8-byte cut would split é, so the first piece stops after 7 bytes. é and € (2 + 3 bytes)
    // make the next piece.
    QTest::newRow("longer than a piece, cut between characters")
        << QByteArrayList{"1234567\xc3\xa9\xe2\x82\xac\n"} << QStringList{"1234567", "\u00e9\u20ac"} << ""
        << QStringList{"1234567", "\u00e9\u20ac"};
    // The first full 8-byte piece counts as complete even without a line end; the remaining 9ab is
    // unfinished.
    QTest::newRow("unfinished, longer than a piece") << QByteArrayList{"123456789ab"} << QStringList{"12345678"}
                                                     << "9ab" << QStringList{"12345678", "9ab"};
}

void TestOutputLines::lines()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, complete);
    QFETCH(QString, unfinished);
    QFETCH(QStringList, atTheEnd);
    OutputLines lines(small());
    for (const QByteArray &chunk : std::as_const(chunks))
        lines.append(chunk);
    QCOMPARE(textsOf(lines), complete);
    QCOMPARE(lines.unfinishedText(), unfinished);
    lines.finish();
    QCOMPARE(textsOf(lines), atTheEnd);
    QCOMPARE(lines.unfinishedText(), QString());
    // Nothing is dropped under the default limits, so numbering still starts at 0.
    QCOMPARE(lines.firstLine(), 0);
}

void TestOutputLines::sameLinesHoweverTheOutputIsCut_data()
{
    QTest::addColumn<int>("chunkSize");
    // Sizes below, at and around the 8-byte piece and the 32-byte block, plus one size larger than
    // the whole output.
    for (int size : {1, 2, 3, 5, 7, 9, 31, 32, 33, 1000})
        QTest::addRow("%d bytes at a time", size) << size;
}

void TestOutputLines::sameLinesHoweverTheOutputIsCut()
{
    QFETCH(int, chunkSize);
    // Line ends at every place a chunk or a block can end, pieces cut between characters, lines
    // that move into a new block unfinished.
    const QByteArray output = "cc a.c\r\n"
                              "a.c:3:\r\n"
                              "\r\r\n\n"
                              "12345678\r\n"
                              "10%\r20%\r"
                              "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n"
                              "1234567\xe2\x82\xac tail\n"
                              "\xff\xfe\n"
                              "no end";
    // This is the reference: the whole output in one append, compared with the same output cut
    // into chunks.
    OutputLines whole(small());
    whole.append(output);
    whole.finish();

    OutputLines cut(small());
    for (qsizetype at = 0; at < output.size(); at += chunkSize)
        cut.append(QByteArrayView(output).sliced(at, std::min<qsizetype>(chunkSize, output.size() - at)));
    cut.finish();
    QCOMPARE(textsOf(cut), textsOf(whole));
    // "\r\r\n\n" gives three empty lines. The twelve bytes of é (six characters) split at 8 bytes
    // into four and two. € cannot fit after 1234567 in one piece, and the two invalid bytes become
    // two U+FFFD.
    QCOMPARE(textsOf(whole),
             (QStringList{"cc a.c", "a.c:3:", "", "", "", "12345678", "10%", "20%", "\u00e9\u00e9\u00e9\u00e9",
                          "\u00e9\u00e9", "1234567", "\u20ac tail", "\uFFFD\uFFFD", "no end"}));
}

void TestOutputLines::oldestLinesGo_data()
{
    QTest::addColumn<qsizetype>("keptBytes");
    QTest::addColumn<qsizetype>("keptLines");
    QTest::addColumn<int>("lineCount");    // lines of 8 bytes with their line end: four to a block
    QTest::addColumn<qint64>("firstKept");
    QTest::addColumn<int>("chunkLines"); // lines handed over at once

    // 8 lines of 8 bytes are 64 bytes, within both 96 bytes and 8 lines, so the first line kept is
    // 0.
    QTest::newRow("within the limits") << qsizetype(96) << qsizetype(8) << 8 << qint64(0) << 1;
    QTest::newRow("too many lines") << qsizetype(1024) << qsizetype(5) << 8 << qint64(3) << 1;
    QTest::newRow("too many bytes: the oldest block goes") << qsizetype(64) << qsizetype(100) << 9 << qint64(4) << 1;
    // The unfinished line starts a block of its own; the oldest kept goes when more comes.
    QTest::newRow("too many bytes, many times") << qsizetype(64) << qsizetype(100) << 40 << qint64(32) << 1;
    // Lines dropped for their number beyond the start of the next block: its block goes too.
    QTest::newRow("too many lines in one chunk") << qsizetype(1024) << qsizetype(4) << 40 << qint64(36) << 40;
    // With both limits, the line limit is the stricter: only 3 lines stay, from 37 to 39.
    QTest::newRow("both") << qsizetype(64) << qsizetype(3) << 40 << qint64(37) << 1;
}

void TestOutputLines::oldestLinesGo()
{
    QFETCH(qsizetype, keptBytes);
    QFETCH(qsizetype, keptLines);
    QFETCH(int, lineCount);
    QFETCH(qint64, firstKept);
    QFETCH(int, chunkLines);
    OutputLines lines(small(keptBytes, keptLines));
    // Numbers are padded to two digits, so "line_07" is 7 bytes and 8 with its LF, matching the
    // line size the columns assume.
    const auto lineText = [](int number) { return QStringLiteral("line_%1").arg(number, 2, 10, QChar(u'0')); };
    QByteArray chunk;
    for (int number = 0; number < lineCount; ++number) {
        chunk += (lineText(number) + QStringLiteral("\n")).toUtf8();
        // A chunk is handed over after every chunkLines lines, and whatever is left goes with the
        // last line.
        if ((number + 1) % chunkLines == 0 || number + 1 == lineCount)
            lines.append(std::exchange(chunk, {}));
    }
    // The unfinished "unfin" sits past the last complete line, so endLine remains lineCount.
    lines.append("unfin");

    QCOMPARE(lines.firstLine(), firstKept);
    QCOMPARE(lines.endLine(), qint64(lineCount));
    // Lines keep their numbers; those gone read as nothing.
    for (qint64 line = firstKept; line < lineCount; ++line)
        QCOMPARE(lines.text(line), lineText(int(line)));
    // The line just before the first one kept (-1 when nothing was dropped) reads as an empty
    // view.
    QCOMPARE(lines.bytes(firstKept - 1), QByteArrayView());
    QCOMPARE(lines.unfinishedText(), QStringLiteral("unfin"));
    // Lines go as more output comes, never those it completes.
    lines.append("\n");
    QCOMPARE(lines.text(lines.endLine() - 1), QStringLiteral("unfin"));
    // The +1 allows for the line this append completed, which is never the one dropped.
    QVERIFY(lines.endLine() - lines.firstLine() <= keptLines + 1);

    // A cleared store starts again from line 0.
    lines.clear();
    lines.append("again\n");
    QCOMPARE(textsOf(lines), QStringList{QStringLiteral("again")});
    QCOMPARE(lines.firstLine(), 0);
}

void TestOutputLines::longestLine()
{
    OutputLines lines(small());
    lines.append("12\n12345\n1");
    // The unfinished "1" is shorter than 12345, so 5 is the longest.
    QCOMPARE(lines.longestLine(), 5);
    lines.append("234567");
    // The unfinished line now holds 7 bytes, and the count includes it.
    QCOMPARE(lines.longestLine(), 7);
    lines.append("89\n");
    // "123456789" is 9 bytes, but the pieces are 8 bytes, so the longest line is 8.
    QCOMPARE(lines.longestLine(), 8);
}

QTEST_GUILESS_MAIN(TestOutputLines)
#include "test_outputlines.moc"
