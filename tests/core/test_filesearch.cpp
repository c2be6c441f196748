// Find in files: the matches of a pattern in a document's bytes, the lines that show them, the
// replacement of every match, and the search of a folder tree on a thread of its own, over what
// real disks hold (a FIFO, a loop of links, binary and 8-bit files, a folder that cannot be read,
// documents edited but not saved), stopped, capped or deleted while it runs.
#include "support/foldergate.h"
#include "support/specialfiles.h"
#include "core/filesearch.h"
#include "core/searchablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {
// r marks a regular expression, c keeps case and w asks for whole words; order and any other
// letters do not matter.
SearchPattern patternOf(const QString &text, const QString &flags)
{
    return {text, flags.contains(u'r'), flags.contains(u'c'), flags.contains(u'w')};
}

// Only the folder and the pattern are set; everything else keeps FileSearchOptions' defaults.
FileSearchOptions optionsFor(const QString &folder, const QString &text, const QString &flags = QString())
{
    FileSearchOptions options;
    options.folder = folder;
    options.pattern = patternOf(text, flags);
    return options;
}

// Ranges as start+length separated by blanks: "4+5 11+5" is five bytes from 4 and five from 11.
QString rangesText(const QList<ByteRange> &ranges)
{
    QStringList parts;
    for (const ByteRange &range : ranges)
        parts << QStringLiteral("%1+%2").arg(range.start).arg(range.length);
    return parts.join(u' ');
}

// line:text[start,length], with start and length taken in the shown text.
QString lineText(const LineMatch &match)
{
    return QStringLiteral("%1:%2[%3,%4]").arg(match.line).arg(match.text).arg(match.start).arg(match.length);
}

// Creates the parent folders first, and fails unless every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A FIFO with no writer, made through POSIX mkfifo.
bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Everything a results view gets from one search, run to its end.
struct SearchRun
{
    QList<FileMatches> files;
    FileSearchSummary summary;
    // Counts finished signals so tests can check that exactly one arrived.
    int finishedCount = 0;

    // `file:line:text[start,length]` for each match, the file relative to the folder.
    QStringList lines(const QString &folder) const
    {
        QStringList lines;
        for (const FileMatches &file : files) {
            for (const LineMatch &match : file.matches)
                lines << QDir(folder).relativeFilePath(file.path) + u':' + lineText(match);
        }
        return lines;
    }
    QStringList skipped(const QString &folder) const
    {
        QStringList skipped;
        for (const SkippedPath &path : summary.skipped)
            skipped << QDir(folder).relativeFilePath(path.path) + u':' + skipReasonText(path.reason);
        return skipped;
    }
};

// Appends every found batch in order and keeps the last summary. The lambdas hold a reference to
// run, so run must outlive the search's signals.
void connectRun(FileSearch &search, SearchRun &run)
{
    QObject::connect(&search, &FileSearch::found, [&run](const QList<FileMatches> &files) { run.files += files; });
    QObject::connect(&search, &FileSearch::finished, [&run](const FileSearchSummary &summary) {
        run.summary = summary;
        ++run.finishedCount;
    });
}

// Starts a search, fails the test if the options are refused, and waits up to ten seconds for
// finished. A QVERIFY here returns only from this helper, so callers check
// QTest::currentTestFailed afterwards.
void runSearch(const FileSearchOptions &options, SearchRun &run)
{
    FileSearch search;
    connectRun(search, run);
    const std::optional<SearchOptionsError> error = search.start(options);
    QVERIFY2(!error, error ? qPrintable(error->message) : "");
    // QTRY processes events while it waits, so the found and finished signals sent from the
    // search's thread reach the lambdas.
    QTRY_VERIFY_WITH_TIMEOUT(run.finishedCount == 1, 10000);
    QVERIFY(!search.isRunning());
}

} // namespace

class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void matches_data();
    void matches();
    void lines_data();
    void lines();
    void replaceAll_data();
    void replaceAll();
    void replaceOnChosenLines_data();
    void replaceOnChosenLines();
    void columns_data();
    void columns();
    void optionErrors_data();
    void optionErrors();
    void searchesTheTree_data();
    void searchesTheTree();
    void skipsWhatItCannotSearchAndGoesOn();
    void searchesOpenDocumentsInsteadOfTheDisk_data();
    void searchesOpenDocumentsInsteadOfTheDisk();
    void endsAtTheCap_data();
    void endsAtTheCap();
    void stopsMidway();
    void anotherSearchReplacesTheRunningOne();
    void deletedWhileRunning();

private:
    QTemporaryDir m_tree; // the tree that searchesTheTree reads
};

void TestFileSearch::initTestCase()
{
    QVERIFY(m_tree.isValid());
    const QString root = m_tree.path();
    // The tree gives searchesTheTree each case it counts: several matching lines, .h and .txt
    // files, a NUL for binary, Latin-1 and UTF-8 text, hidden entries, a subfolder, a FIFO and a
    // link loop.
    QVERIFY(writeFile(root + "/main.c", "int score;\nvoid add_score(int points)\n{\n    score += points; /* Score */\n}\n"));
    QVERIFY(writeFile(root + "/sprites.h", "#define MAX_SCORE 99\n"));
    QVERIFY(writeFile(root + "/notes.txt", "score notes\n"));
    // The size is given explicitly because a string literal would stop at its NUL.
    QVERIFY(writeFile(root + "/binary.c", QByteArray("score\0\1\2", 8)));
    // A lone \xe9 is not valid UTF-8, so this file is read as Latin-1; utf8.c holds the same text
    // in UTF-8.
    QVERIFY(writeFile(root + "/latin1.c", "/* caf\xe9: score */\n"));
    QVERIFY(writeFile(root + "/utf8.c", "/* caf\xc3\xa9: score */\n"));
    // Dot files and dot folders appear in none of searchesTheTree's results.
    QVERIFY(writeFile(root + "/.dot.c", "score\n"));
    QVERIFY(writeFile(root + "/.hidden/secret.c", "score\n"));
    QVERIFY(writeFile(root + "/asm/vdc.s", "\tlda score\n\tSTA Score+1\n"));
    // Opened for reading, a FIFO without a writer would hold the search for ever.
    QVERIFY(makeFifo(root + "/asm/pipe.s"));
    // Followed, a loop of links would find every file again, without end.
    QVERIFY(QFile::link("..", root + "/asm/loop"));
}

// Clears the hook that skipsWhatItCannotSearchAndGoesOn uses to make a folder unreadable, so it
// cannot reach later tests.
void TestFileSearch::cleanup()
{
    setFolderReadHook({});
}

void TestFileSearch::matches_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags"); // r: regular expression, c: case kept, w: whole word
    QTest::addColumn<QString>("found");
    // Ranges are byte offsets: score at 4 and at 11, five bytes each.
    QTest::newRow("literal") << QByteArray("int score; score++") << "score" << "c" << "4+5 11+5";
    QTest::newRow("case ignored") << QByteArray("Score SCORE score") << "sCoRe" << "" << "0+5 6+5 12+5";
    QTest::newRow("case kept") << QByteArray("Score SCORE score") << "score" << "c" << "12+5";
    // The search resumes at the end of each match, so aaaaa gives aa at 0 and 2, not also at 1 and
    // 3.
    QTest::newRow("not overlapping") << QByteArray("aaaaa") << "aa" << "c" << "0+2 2+2";
    // A match next to a letter, a digit or an underscore is not a whole word, so only the first
    // and the last score count.
    QTest::newRow("whole word") << QByteArray("score scores _score score2 score") << "score" << "w" << "0+5 27+5";
    // The first ab, joined to _ab, fails the word test, and the search still goes on to the one at
    // 6.
    QTest::newRow("whole word, tried again past a part") << QByteArray("ab_ab ab") << "ab" << "cw" << "6+2";
    // A UTF-8 é after caf makes that caf part of a word; the second caf, past the two bytes of é
    // and a blank, stands alone at byte 6.
    QTest::newRow("whole word beside a UTF-8 letter") << QByteArray("caf\xc3\xa9 caf") << "caf" << "w" << "6+3";
    // In Latin-1 é is one byte, so the lone caf starts at byte 5.
    QTest::newRow("whole word beside a Latin-1 letter") << QByteArray("caf\xe9 caf") << "caf" << "w" << "5+3";
    // In UTF-8 text é takes two bytes, and with case kept the É at byte 5 is not matched.
    QTest::newRow("non-ASCII in UTF-8") << QByteArray("\xc3\xa9 e \xc3\x89") << "é" << "c" << "0+2";
    QTest::newRow("non-ASCII in Latin-1") << QByteArray("\xe9 e \xc9") << "é" << "c" << "0+1";
    QTest::newRow("non-ASCII case ignored in UTF-8") << QByteArray("\xc3\xa9 e \xc3\x89") << "é" << "" << "0+2 5+2";
    QTest::newRow("non-ASCII case ignored in Latin-1") << QByteArray("\xe9 e \xc9") << "é" << "" << "0+1 4+1";
    // € has no Latin-1 byte, and no match is expected where a lossy conversion would leave a '?'.
    QTest::newRow("what Latin-1 cannot hold is not a '?'") << QByteArray("\xe9 ?") << "€" << "c" << "";
    // $01 at byte 5 and $2000 at byte 13: regular expression matches are also given as byte
    // offsets.
    QTest::newRow("regular expression") << QByteArray("lda #$01\nsta $2000\n") << "\\$[0-9]+" << "r" << "5+3 13+5";
    // Without c, a regular expression ignores case too.
    QTest::newRow("regular expression, case ignored") << QByteArray("Sprite") << "s\\w+" << "r" << "0+6";
    // ^ and $ work per line, with CR LF as one line end, so cd starts at byte 4.
    QTest::newRow("lines end at CR LF") << QByteArray("ab\r\ncd\r\n") << "^\\w+$" << "r" << "0+2 4+2";
    // A lone CR ends a line as well.
    QTest::newRow("lines end at CR") << QByteArray("ab\rcd") << "^cd" << "r" << "3+2";
    // A two-byte and a four-byte UTF-8 character plus a blank put x at byte 7.
    QTest::newRow("bytes after UTF-8 characters") << QByteArray("\xc3\xa9\xf0\x9f\x98\x80 x") << "x" << "r" << "7+1";
    QTest::newRow("bytes after Latin-1 characters") << QByteArray("\xe9\xe9 x") << "x" << "r" << "3+1";
    // With whole words, the alternative ab is rejected beside c and abc is taken instead.
    QTest::newRow("whole word, every alternative tried") << QByteArray("abc") << "ab|abc" << "rw" << "0+3";
    // An empty match is recorded with length 0 and the search steps past it: ^ at the start of
    // each of the two lines, bytes 0 and 2.
    QTest::newRow("empty matches") << QByteArray("a\nb") << "^" << "r" << "0+0 2+0";
    // Every row is run with a limit of 3; only here does the text hold more, four x giving three
    // ranges.
    QTest::newRow("a limit") << QByteArray("x x x x") << "x" << "" << "0+1 2+1 4+1";
}

void TestFileSearch::matches()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, found);
    // A pattern that builds must report an empty error.
    const PatternMatcher matcher(patternOf(pattern, flags));
    QCOMPARE(matcher.error(), QString());
    QCOMPARE(rangesText(matcher.matches(SearchedText(text), 3)), found);
}

void TestFileSearch::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("lines end at LF, CR LF and CR") << QByteArray("x1\nx2\r\nx3\rx4\n\nx6") << "x"
                                                   << QStringList{"1:x1[0,1]", "2:x2[0,1]", "3:x3[0,1]", "4:x4[0,1]", "6:x6[0,1]"};
    QTest::newRow("two matches in a line") << QByteArray("ab ab\n") << "ab" << QStringList{"1:ab ab[0,2]", "1:ab ab[3,2]"};
    // start counts characters of the decoded line: x after é and a blank is at 2 in both
    // encodings.
    QTest::newRow("UTF-8 before the match") << QByteArray("\xc3\xa9 x\n") << "x" << QStringList{"1:é x[2,1]"};
    QTest::newRow("Latin-1 before the match") << QByteArray("\xe9 x\n") << "x" << QStringList{"1:é x[2,1]"};
    // A match across a line end is shown on the line where it starts, its length cut at that
    // line's end.
    QTest::newRow("a match across the line end") << QByteArray("ab\ncd") << "b\\nc" << QStringList{"1:ab[1,1]"};
    // A match made only of the line end is shown at that point with length 0.
    QTest::newRow("a match of the line end") << QByteArray("ab\r\ncd") << "\\r\\n" << QStringList{"1:ab[2,0]"};

    // The shown text spans 300 bytes: 80 before the match when the line allows it, shifted back
    // when the line ends sooner, and an ellipsis at each cut, counted in start.
    const QByteArray dots(1000, '.');
    // The match is at 10, fewer than 80 in, so the text starts at 0: 10 + 1 + 289 = 300.
    QTest::newRow("a long line, match near its start")
        << QByteArray(dots).replace(10, 1, "x") << "x"
        << QStringList{"1:" + QString(10, u'.') + "x" + QString(289, u'.') + "…[10,1]"};
    // The match is at 500, so the text starts at 420: the ellipsis and 80 dots put x at 81.
    QTest::newRow("a long line, match in its middle")
        << QByteArray(dots).replace(500, 1, "x") << "x"
        << QStringList{"1:…" + QString(80, u'.') + "x" + QString(219, u'.') + "…[81,1]"};
    // The line ends right after the match at 999, so the text begins 299 before it and x lands at
    // 300 after the ellipsis.
    QTest::newRow("a long line, match at its end")
        << QByteArray(dots).replace(999, 1, "x") << "x"
        << QStringList{"1:…" + QString(299, u'.') + "x[300,1]"};
    // The 500-byte match starts at 100; 80 dots and 220 x fill the 300, and the length is cut to
    // 220.
    QTest::newRow("a long line, match longer than what is shown")
        << QByteArray(100, '.') + QByteArray(500, 'x') + QByteArray(100, '.') << "x+"
        << QStringList{"1:…" + QString(80, u'.') + QString(220, u'x') + "…[81,220]"};
    // The cut 80 bytes before the match falls inside an é, and 300 bytes on inside another.
    const QByteArray accents = QString(300, u'é').toUtf8();
    // The 80 bytes before x are the hyphen and 39.5 é, so the cut moves to keep 39 whole ones and
    // x is at 41; the 219 bytes after x hold 109.5 é, so 109 are shown.
    QTest::newRow("a long UTF-8 line, cut between characters")
        << accents + "-x" + accents << "x"
        << QStringList{"1:…" + QString(39, u'é') + "-x" + QString(109, u'é') + "…[41,1]"};
}

void TestFileSearch::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QStringList, lines);
    const SearchedText searched(text);
    // Every lines row is a case-kept regular expression, so b\nc and x+ are read as patterns, with
    // a limit of 100.
    const QList<ByteRange> matches = PatternMatcher(patternOf(pattern, "rc")).matches(searched, 100);
    QStringList shown;
    for (const LineMatch &match : lineMatches(searched, matches))
        shown << lineText(match);
    QCOMPARE(shown, lines);
}

void TestFileSearch::replaceAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QByteArray>("replaced");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("unencodable");
    QTest::newRow("literal") << QByteArray("score = score + 1") << "score" << "c" << "points"
                             << QByteArray("points = points + 1") << 2 << false;
    QTest::newRow("literal, case ignored") << QByteArray("Score SCORE") << "score" << "" << "n" << QByteArray("n n") << 2 << false;
    QTest::newRow("literal, whole word") << QByteArray("score scores") << "score" << "cw" << "x" << QByteArray("x scores") << 1 << false;
    // A literal replacement goes in as typed, backslashes included.
    QTest::newRow("literal keeps backslashes") << QByteArray("a b") << "a" << "c" << "\\1\\\\" << QByteArray("\\1\\\\ b") << 1 << false;
    // In regular expression mode, \2 and \1 insert the captures.
    QTest::newRow("captures") << QByteArray("lda $10\nsta $20") << "(\\w+) \\$(\\d+)" << "rc" << "\\2 \\1"
                              << QByteArray("10 lda\n20 sta") << 2 << false;
    QTest::newRow("whole match and a backslash") << QByteArray("ab") << "b" << "rc" << "[\\0\\\\\\n]"
                                                 << QByteArray("a[b\\\\n]") << 1 << false;
    // A capture that took no part in the match inserts nothing.
    QTest::newRow("a capture that took no part") << QByteArray("ab") << "a(x)?b" << "rc" << "<\\1>" << QByteArray("<>") << 1 << false;
    // Empty matches are replaced too: two line starts, two insertions.
    QTest::newRow("empty matches") << QByteArray("a\nb") << "^" << "rc" << "// " << QByteArray("// a\n// b") << 2 << false;
    QTest::newRow("whole word, regular expression") << QByteArray("ab abc") << "ab\\w*" << "rw" << "x" << QByteArray("x x") << 2 << false;
    // The replacement is written in the text's own encoding: € as three UTF-8 bytes here, è as one
    // Latin-1 byte below.
    QTest::newRow("into UTF-8") << QByteArray("\xc3\xa9=1") << "1" << "c" << "€" << QByteArray("\xc3\xa9=\xe2\x82\xac") << 1 << false;
    QTest::newRow("into Latin-1") << QByteArray("\xe9=1") << "1" << "c" << "è" << QByteArray("\xe9=\xe8") << 1 << false;
    QTest::newRow("into Latin-1, by regular expression") << QByteArray("\xe9\xe9 x") << "x$" << "rc" << "y"
                                                         << QByteArray("\xe9\xe9 y") << 1 << false;
    // When the replacement cannot be written in the text's encoding, nothing is replaced: the
    // bytes stay, count is 0 and unencodable is set.
    QTest::newRow("what Latin-1 cannot hold") << QByteArray("\xe9=1") << "1" << "c" << "€" << QByteArray("\xe9=1") << 0 << true;
    QTest::newRow("what Latin-1 cannot hold, by regular expression")
        << QByteArray("\xe9=1") << "\\d" << "rc" << "€" << QByteArray("\xe9=1") << 0 << true;
    QTest::newRow("no match") << QByteArray("abc") << "z" << "" << "y" << QByteArray("abc") << 0 << false;
}

void TestFileSearch::replaceAll()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QByteArray, replaced);
    QFETCH(int, count);
    QFETCH(bool, unencodable);
    const PatternMatcher matcher(patternOf(pattern, flags));
    const SearchedText searched(text);
    const Replacement result = matcher.replaceAll(searched, replacement);
    QCOMPARE(result.bytes, replaced);
    QCOMPARE(result.count, qsizetype(count));
    QCOMPARE(result.unencodable, unencodable);
    // The count must equal the number of matches found, so a preview and the replacement agree.
    if (!unencodable) // what a preview lists is what is replaced
        QCOMPARE(matcher.matches(searched, 100).size(), qsizetype(count));
}

// Replace in files skips the lines the user unticked: lines counted as the editor counts them.
void TestFileSearch::replaceOnChosenLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QByteArray>("replaced");
    QTest::newRow("literal, LF") << QByteArray("x\nx x\nx") << "x" << "c" << QList<int>{2} << QByteArray("x\ny y\nx");
    QTest::newRow("literal, CR LF and CR") << QByteArray("x\r\nx\rx") << "x" << "c" << QList<int>{1, 3} << QByteArray("y\r\nx\ry");
    QTest::newRow("regular expression") << QByteArray("x\r\nx\rx") << "x$" << "rc" << QList<int>{2} << QByteArray("x\r\ny\rx");
    QTest::newRow("case ignored beyond ASCII") << QByteArray("\xc3\x89x\n\xc3\xa9x") << "éx" << "" << QList<int>{2} << QByteArray("\xc3\x89x\ny");
    QTest::newRow("none chosen") << QByteArray("x\nx") << "x" << "c" << QList<int>{} << QByteArray("x\nx");
}

void TestFileSearch::replaceOnChosenLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QList<int>, chosen);
    QFETCH(QByteArray, replaced);
    // The predicate receives each match's line number and decides whether that match is replaced.
    const Replacement result = PatternMatcher(patternOf(pattern, flags)).replaceAll(SearchedText(text), QStringLiteral("y"),
                                                                                    [&](int line) { return chosen.contains(line); });
    QCOMPARE(result.bytes, replaced);
}

void TestFileSearch::columns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("column");
    QTest::newRow("ASCII, second line") << QByteArray("a\r\n  x") << 3;
    // é and € take two and three bytes but one character each, so x is at column 4.
    QTest::newRow("UTF-8: characters, not bytes") << QByteArray("\xc3\xa9\xe2\x82\xac x") << 4;
    QTest::newRow("Latin-1") << QByteArray("\xe9\xe9 x") << 4;
    // The column is taken in the whole line, 501, although the shown text, cut before the match,
    // has x at 81.
    QTest::newRow("a long line shown cut") << QByteArray(500, '.') + 'x' << 501;
}

// Where a result leads the caret, whatever part of the line the list shows.
void TestFileSearch::columns()
{
    QFETCH(QByteArray, text);
    QFETCH(int, column);
    const SearchedText searched(text);
    const QList<LineMatch> lines = lineMatches(searched, PatternMatcher(patternOf(QStringLiteral("x"), QStringLiteral("c"))).matches(searched, 10));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().column, column);
}

void TestFileSearch::optionErrors_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("filePatterns");
    QTest::addColumn<QString>("folder"); // relative to the tree
    QTest::addColumn<QString>("field");  // none when the options can search
    QTest::addColumn<QStringList>("message");
    // An empty message list means only the field is checked.
    QTest::newRow("all fine") << "score" << "" << "*.c" << "asm" << "none" << QStringList();
    QTest::newRow("an empty pattern") << "" << "" << "*.c" << "." << "pattern" << QStringList{"Type the text to find"};
    // The regular expression's own error text and its position are expected in the message.
    QTest::newRow("an invalid regular expression") << "a(b" << "r" << "*.c" << "." << "pattern"
                                                   << QStringList{"missing closing parenthesis", "(at character 4)"};
    // Without r, a(b is plain text and valid.
    QTest::newRow("the same as literal text") << "a(b" << "" << "*.c" << "." << "none" << QStringList();
    // File patterns are separated by blanks here and by ; in searchesTheTree; the bad pattern is
    // named in the message.
    QTest::newRow("an invalid file pattern") << "score" << "" << "*.c *.[ch" << "." << "file patterns" << QStringList{"*.[ch"};
    // A missing folder and a file are both refused, with a message naming the path and "is not a
    // folder".
    QTest::newRow("no folder") << "score" << "" << "*.c" << "missing" << "folder" << QStringList{"missing is not a folder"};
    QTest::newRow("a file for a folder") << "score" << "" << "*.c" << "main.c" << "folder" << QStringList{"main.c is not a folder"};
}

void TestFileSearch::optionErrors()
{
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, filePatterns);
    QFETCH(QString, folder);
    QFETCH(QString, field);
    QFETCH(QStringList, message);
    FileSearchOptions options;
    options.pattern = patternOf(pattern, flags);
    options.filePatterns = filePatterns;
    options.folder = QDir(m_tree.path()).filePath(folder);
    FileSearch search;
    SearchRun run;
    connectRun(search, run);
    const std::optional<SearchOptionsError> error = search.start(options);
    using Field = SearchOptionsError::Field;
    // Maps each error field to the name the table uses.
    const QHash<Field, QString> fields{{Field::Pattern, "pattern"}, {Field::FilePatterns, "file patterns"}, {Field::Folder, "folder"}};
    QCOMPARE(error ? fields.value(error->field) : QStringLiteral("none"), field);
    for (const QString &part : message)
        QVERIFY2(error->message.contains(part), qPrintable(error->message));
    // Nothing runs on options with an error.
    QCOMPARE(search.isRunning(), !error);
    // A search that started must still end with exactly one finished signal.
    if (!error)
        QTRY_COMPARE_WITH_TIMEOUT(run.finishedCount, 1, 10000);
}

void TestFileSearch::searchesTheTree_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("filePatterns");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("filesSearched");
    // The two skips shared by most rows: binary.c holds a NUL and the FIFO is not a regular file.
    // The link loop, the dot file and the dot folder show up neither as matches nor as skips.
    const QStringList binaryAndFifo{"binary.c:binary", "asm/pipe.s:not a regular file"};
    // Root files come before the subfolder, each group in name order. Five files are searched:
    // latin1.c, main.c, sprites.h, utf8.c and asm/vdc.s; notes.txt is outside defaultFilePatterns.
    QTest::newRow("literal, case ignored")
        << "score" << "" << defaultFilePatterns
        << QStringList{"latin1.c:1:/* café: score */[9,5]",
                       "main.c:1:int score;[4,5]",
                       "main.c:2:void add_score(int points)[9,5]",
                       "main.c:4:    score += points; /* Score */[4,5]",
                       "main.c:4:    score += points; /* Score */[24,5]",
                       "sprites.h:1:#define MAX_SCORE 99[12,5]",
                       "utf8.c:1:/* café: score */[9,5]",
                       "asm/vdc.s:1:\tlda score[5,5]",
                       "asm/vdc.s:2:\tSTA Score+1[5,5]"}
        << binaryAndFifo << 5;
    QTest::newRow("case kept") << "Score" << "c" << defaultFilePatterns
                               << QStringList{"main.c:4:    score += points; /* Score */[24,5]", "asm/vdc.s:2:\tSTA Score+1[5,5]"}
                               << binaryAndFifo << 5;
    // add_score and MAX_SCORE drop out because the underscore counts as a word character.
    QTest::newRow("whole word") << "score" << "w" << defaultFilePatterns
                                << QStringList{"latin1.c:1:/* café: score */[9,5]",
                                               "main.c:1:int score;[4,5]",
                                               "main.c:4:    score += points; /* Score */[4,5]",
                                               "main.c:4:    score += points; /* Score */[24,5]",
                                               "utf8.c:1:/* café: score */[9,5]",
                                               "asm/vdc.s:1:\tlda score[5,5]",
                                               "asm/vdc.s:2:\tSTA Score+1[5,5]"}
                                << binaryAndFifo << 5;
    // Without c the regular expression ignores case too, so "STA Score" matches; start 1 skips the
    // tab.
    QTest::newRow("regular expression") << "(lda|sta) score\\b" << "r" << defaultFilePatterns
                                        << QStringList{"asm/vdc.s:1:\tlda score[1,9]", "asm/vdc.s:2:\tSTA Score+1[1,9]"}
                                        << binaryAndFifo << 5;
    // latin1.c is decoded as Latin-1 and utf8.c as UTF-8, so café matches in both at the same
    // column 3.
    QTest::newRow("8-bit text as Latin-1") << "café" << "c" << defaultFilePatterns
                                           << QStringList{"latin1.c:1:/* café: score */[3,4]", "utf8.c:1:/* café: score */[3,4]"}
                                           << binaryAndFifo << 5;
    // Only .txt and .s files are searched, two of them, so binary.c is not even looked at and only
    // the FIFO is skipped.
    QTest::newRow("other file patterns") << "score" << "" << "*.txt;*.s" << QStringList{"notes.txt:1:score notes[0,5]",
                                                                                    "asm/vdc.s:1:\tlda score[5,5]",
                                                                                    "asm/vdc.s:2:\tSTA Score+1[5,5]"}
                                         << QStringList{"asm/pipe.s:not a regular file"} << 2;
    // An empty pattern list takes every file, notes.txt included, for six searched; the dot file
    // is still left out.
    QTest::newRow("no file patterns") << "notes" << "" << "" << QStringList{"notes.txt:1:score notes[6,5]"}
                                      << binaryAndFifo << 6;
}

void TestFileSearch::searchesTheTree()
{
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, filePatterns);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, skipped);
    QFETCH(int, filesSearched);
    FileSearchOptions options;
    options.folder = m_tree.path();
    options.pattern = patternOf(pattern, flags);
    options.filePatterns = filePatterns;
    SearchRun run;
    runSearch(options, run);
    // runSearch's failure only leaves the helper, so this return ends the test as well.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.lines(m_tree.path()), lines);
    QCOMPARE(run.skipped(m_tree.path()), skipped);
    QCOMPARE(run.summary.filesSearched, filesSearched);
    QCOMPARE(run.summary.filesWithMatches, int(run.files.size()));
    QCOMPARE(run.summary.matches, qsizetype(lines.size()));
    QVERIFY(!run.summary.stopped);
    QVERIFY(!run.summary.capped);
}

void TestFileSearch::skipsWhatItCannotSearchAndGoesOn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    SpecialFiles special;
    // This FIFO has a writer and bytes to read; the check at the end shows that they were never
    // taken.
    QVERIFY(!special.make(FileKind::FifoWithWriter, root + "/a-fifo.c").isEmpty());
    QVERIFY(!special.make(FileKind::LinkToFifo, root + "/b-link-to-fifo.c").isEmpty());
    // The leading six bytes push the file to 20006, just over the 20000-byte limit set below.
    QVERIFY(writeFile(root + "/c-big.c", "score\n" + QByteArray(20000, ' ')));
    // The first block ends at byte 8192: a NUL in it makes a file binary, a NUL after it does not.
    QVERIFY(writeFile(root + "/d-binary.c", "score\n" + QByteArray(binaryProbeBytes - 7, ' ') + '\0'));
    QVERIFY(writeFile(root + "/e-text.c", "score\n" + QByteArray(binaryProbeBytes - 6, ' ') + '\0'));
    QVERIFY(writeFile(root + "/f-unreadable/x.c", "score\n"));
    QVERIFY(writeFile(root + "/g-after/y.c", "score\n"));
    // The hook makes this one folder fail to read; the search must record it and go on to g-after.
    setFolderReadHook([root](const QString &folder) { return folder == root + "/f-unreadable"; });

    FileSearchOptions options;
    options.folder = root;
    options.pattern = patternOf("score", "");
    options.maxFileBytes = 20000;
    SearchRun run;
    runSearch(options, run);
    if (QTest::currentTestFailed())
        return;
    // Skips come in the walk's name order, each with its reason.
    QCOMPARE(run.skipped(root), (QStringList{"a-fifo.c:not a regular file", "b-link-to-fifo.c:not a regular file",
                                             "c-big.c:too large", "d-binary.c:binary", "f-unreadable:folder cannot be read"}));
    QCOMPARE(run.lines(root), (QStringList{"e-text.c:1:score[0,5]", "g-after/y.c:1:score[0,5]"}));
    // Only e-text.c and g-after/y.c are searched.
    QCOMPARE(run.summary.filesSearched, 2);
    QVERIFY2(special.queuedBytesUntouched(), "the FIFO was read");
}

void TestFileSearch::searchesOpenDocumentsInsteadOfTheDisk_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("by its own name") << false;
    QTest::newRow("reached through a link to its folder") << true;
}

void TestFileSearch::searchesOpenDocumentsInsteadOfTheDisk()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The project sits in a subfolder so that dir/link can reach the same files under another
    // path.
    const QString root = dir.path() + "/project";
    QVERIFY(writeFile(root + "/edited.c", "/* score on disk */\n"));
    QVERIFY(writeFile(root + "/saved.c", "int score;\n"));
    QVERIFY(QFile::link(root, dir.path() + "/link"));

    FileSearchOptions options;
    options.folder = throughLink ? dir.path() + "/link" : root;
    options.pattern = patternOf("score", "w");
    // The open document is keyed by its real path while the search may walk the link; its unsaved
    // text is searched instead of the file on disk.
    options.openDocuments.insert(root + "/edited.c", "int lives;\nint score;\n\nint score2, score;\n");
    SearchRun run;
    runSearch(options, run);
    if (QTest::currentTestFailed())
        return;
    // The disk's "score on disk" gives no line, and score2 in the open text is no whole-word
    // match.
    QCOMPARE(run.lines(options.folder), (QStringList{"edited.c:2:int score;[4,5]", "edited.c:4:int score2, score;[12,5]",
                                                     "saved.c:1:int score;[4,5]"}));
    // A result keeps the path the search walked, through the link when there is one, not the
    // document's key.
    QCOMPARE(run.files.first().path, options.folder + "/edited.c");
}

void TestFileSearch::endsAtTheCap_data()
{
    QTest::addColumn<int>("maxMatches");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("capped");
    QTest::addColumn<int>("filesSearched");
    // a.c holds 2 x, b.c holds 3 and c.c none. With a cap of 3 the results are two from a.c and
    // one from b.c, capped, and c.c is never searched.
    QTest::newRow("inside a file") << 3 << QStringList{"a.c:1:x x[0,1]", "a.c:1:x x[2,1]", "b.c:1:x x x[0,1]"} << true << 2;
    // The cap of 2 is reached at a.c's end; b.c still counts as searched, and its matches beyond
    // the cap set capped.
    QTest::newRow("at a file's end, more after") << 2 << QStringList{"a.c:1:x x[0,1]", "a.c:1:x x[2,1]"} << true << 2;
    // A cap equal to all five matches is not capped, and all three files are searched.
    QTest::newRow("exactly all") << 5 << QStringList{"a.c:1:x x[0,1]", "a.c:1:x x[2,1]", "b.c:1:x x x[0,1]",
                                                    "b.c:1:x x x[2,1]", "b.c:1:x x x[4,1]"}
                                 << false << 3;
}

void TestFileSearch::endsAtTheCap()
{
    QFETCH(int, maxMatches);
    QFETCH(QStringList, lines);
    QFETCH(bool, capped);
    QFETCH(int, filesSearched);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("a.c"), "x x\n"));
    QVERIFY(writeFile(dir.filePath("b.c"), "x x x\n"));
    QVERIFY(writeFile(dir.filePath("c.c"), "none\n"));
    FileSearchOptions options;
    options.folder = dir.path();
    options.pattern = patternOf("x", "");
    options.maxMatches = maxMatches;
    SearchRun run;
    runSearch(options, run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(run.lines(dir.path()), lines);
    QCOMPARE(run.summary.capped, capped);
    QCOMPARE(run.summary.matches, qsizetype(lines.size()));
    QCOMPARE(run.summary.filesSearched, filesSearched);
    QVERIFY(!run.summary.stopped);
}

void TestFileSearch::stopsMidway()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *folder : {"f1", "f2", "f3", "f4"})
        QVERIFY(writeFile(dir.filePath(folder + QStringLiteral("/x.c")), "x\n"));
    // Once the walk has reached f3, stop() is called before the gate opens, so f3 and f4 yield
    // nothing and stopped is set.
    FolderGate gate(dir.filePath("f3"));
    FileSearch search;
    SearchRun run;
    connectRun(search, run);
    // start returns no error, hence the negation.
    QVERIFY(!search.start(optionsFor(dir.path(), "x")));
    QVERIFY(gate.waitUntilReached());
    search.stop();
    gate.open();
    QTRY_COMPARE_WITH_TIMEOUT(run.finishedCount, 1, 10000);
    QVERIFY(run.summary.stopped);
    QCOMPARE(run.lines(dir.path()), (QStringList{"f1/x.c:1:x[0,1]", "f2/x.c:1:x[0,1]"}));
    QCOMPARE(run.summary.filesSearched, 2);
}

void TestFileSearch::anotherSearchReplacesTheRunningOne()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("f1/x.c"), "old new\n"));
    QVERIFY(writeFile(dir.filePath("f2/x.c"), "old new\n"));
    FolderGate gate(dir.filePath("f2"));
    FileSearch search;
    SearchRun run;
    connectRun(search, run);
    QVERIFY(!search.start(optionsFor(dir.path(), "old")));
    // The first search's matches in f1 are on their way when the second starts.
    QVERIFY(gate.waitUntilReached());
    gate.open();
    // A second start on the same object replaces the first: one finished arrives, carrying the new
    // pattern's matches in both folders and none of the queued matches for old.
    QVERIFY(!search.start(optionsFor(dir.path(), "new")));
    QTRY_COMPARE_WITH_TIMEOUT(run.finishedCount, 1, 10000);
    QCOMPARE(run.lines(dir.path()), (QStringList{"f1/x.c:1:old new[4,3]", "f2/x.c:1:old new[4,3]"}));
    QVERIFY(!run.summary.stopped);
    QCOMPARE(run.summary.matches, qsizetype(2));
}

void TestFileSearch::deletedWhileRunning()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 500 files keep the walk busy long enough to delete the search in the middle of it.
    for (int folder = 1; folder <= 50; ++folder) {
        for (int file = 1; file <= 10; ++file)
            QVERIFY(writeFile(dir.filePath(QStringLiteral("f%1/%2.c").arg(folder).arg(file)), "x\n"));
    }
    FolderGate gate(dir.filePath("f1"));
    auto search = std::make_unique<FileSearch>();
    SearchRun run;
    int foundCount = 0;
    // Counts found signals apart from run, so even an empty batch would be seen.
    connect(search.get(), &FileSearch::found, [&foundCount] { ++foundCount; });
    connectRun(*search, run);
    QVERIFY(!search->start(optionsFor(dir.path(), "x")));
    QVERIFY(gate.waitUntilReached());
    gate.open();
    search.reset(); // while it walks the 500 files
    // Delivers any events already posted, so a queued found or finished would be counted here.
    QCoreApplication::sendPostedEvents();
    // What it had found went with it: nothing reaches the view after it was deleted.
    QCOMPARE(foundCount, 0);
    QCOMPARE(run.finishedCount, 0);
}

QTEST_GUILESS_MAIN(TestFileSearch)
#include "test_filesearch.moc"
