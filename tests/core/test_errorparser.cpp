/*
 * Checks that ErrorLineParser turns each line of build output into at most one diagnostic, both
 * for one-line formats (cc65 and ca65, gcc and clang, make) and for formats spread over several
 * lines, where earlier lines set up what a later line reports. Every case goes through parseAll,
 * which feeds each line to two parsers, one as a QString and one as UTF-8 bytes, and reduces each
 * result to a describe string. A table row therefore names one expected string per input line. The
 * last test runs hostile lines through one parser and checks that any diagnostic it returns has a
 * file, a line from 1 and a column from 0, and that a real error is still read afterwards.
 */
#include "core/errorparser.h"

#include <QtTest>

namespace {
// "severity|file|line|column|message" for a diagnostic, "" for none: easy to read in a table.
// A diagnostic reported over several output lines ends in "|" and their number.
QString describe(const std::optional<Diagnostic> &diagnostic)
{
    // No diagnostic maps to the empty string, which is why table rows that expect nothing hold "".
    if (!diagnostic)
        return QString();
    // Only Severity::Error reads as "error" and anything else as "warning", so a fatal error or a
    // failed make recipe must come out as Error to read "error". The count suffix is added only
    // above one line, so a four-line C compiler block reads "error|game.c|12|0|undefined symbol|4"
    // while a single-line hit has no suffix.
    return QStringList{diagnostic->severity == Severity::Error ? QStringLiteral("error")
                                                               : QStringLiteral("warning"),
                       diagnostic->file, QString::number(diagnostic->line),
                       QString::number(diagnostic->column), diagnostic->message}
               .join(u'|')
        + (diagnostic->outputLines > 1 ? QStringLiteral("|%1").arg(diagnostic->outputLines) : QString());
}

// Parses the lines as text, and again as UTF-8 bytes: both must read them alike.
QStringList parseAll(const QStringList &lines)
{
    // Two parsers are needed because the parser keeps state between lines, as the sequences rows
    // rely on; one shared parser would see every line twice and break that state.
    ErrorLineParser parser;
    ErrorLineParser bytesParser;
    QStringList results;
    for (const QString &line : lines) {
        const QString result = describe(parser.parseLine(line));
        // toUtf8 gives the bytes, so a non-ASCII name such as café is checked both as text and as
        // multi-byte UTF-8.
        const QString fromBytes = describe(bytesParser.parseLine(QByteArrayView(line.toUtf8())));
        // When the two readings agree, the entry holds the one result; when they differ, it holds
        // both, so a failing compare shows which reading went wrong.
        results << (result == fromBytes ? result : QStringLiteral("text: %1, bytes: %2").arg(result, fromBytes));
    }
    return results;
}
} // namespace

// A data-driven QtTest case: each *_data slot fills a table, and the slot of the same name runs
// once per row.
class TestErrorParser : public QObject
{
    Q_OBJECT

private slots:
    void singleLines_data();
    void singleLines();
    void sequences_data();
    void sequences();
    // Not table-driven: one parser reads a list of hostile lines in order, so the state each line
    // leaves behind reaches the next.
    void anyInputGivesSaneDiagnostics();
};

void TestErrorParser::singleLines_data()
{
    // Each row holds one output line and the describe string expected for it, empty when the line
    // must yield no diagnostic.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    // cc65 and ca65
    QTest::newRow("cc65 error") << "game.c(12): Error: Undefined symbol: 'x'"
                                << "error|game.c|12|0|Undefined symbol: 'x'";
    // cc65 gives no column, so column is 0 in every cc65 row.
    QTest::newRow("cc65 warning") << "game.c(3): Warning: Parameter 'a' is never used"
                                  << "warning|game.c|3|0|Parameter 'a' is never used";
    // Fatal has no severity of its own and is expected as error.
    QTest::newRow("cc65 fatal") << "game.c(5): Fatal: Cannot open include file 'x.h'"
                                << "error|game.c|5|0|Cannot open include file 'x.h'";
    QTest::newRow("ca65 error") << "bad.s(2): Error: ':' expected" << "error|bad.s|2|0|':' expected";
    // The file:line form without parentheses reads the same as the parenthesised one.
    QTest::newRow("newer cc65") << "game.c:12: Error: Undefined symbol: 'x'"
                                << "error|game.c|12|0|Undefined symbol: 'x'";
    // Notes yield nothing, whether spelled the cc65 way or the gcc way.
    QTest::newRow("ca65 note") << "bad.s(9): Note: Macro was defined here" << "";
    QTest::newRow("line 0 means the file") << "game.c(0): Error: Empty file" << "error|game.c|1|0|Empty file";
    // The parentheses inside the name stay part of the file: the (7) before the colon is the
    // position, so the file is f(1).c and the line is 7.
    QTest::newRow("parentheses in file name") << "f(1).c(7): Error: x" << "error|f(1).c|7|0|x";
    // gcc and clang
    QTest::newRow("gcc error") << "game.c:12:5: error: 'x' undeclared (first use in this function)"
                               << "error|game.c|12|5|'x' undeclared (first use in this function)";
    // gcc without a column gives column 0, the same as cc65.
    QTest::newRow("gcc warning, no column") << "game.c:12: warning: unused variable 'y'"
                                            << "warning|game.c|12|0|unused variable 'y'";
    // "fatal error" maps to error, and the rest of the line, inner colon included, stays in the
    // message.
    QTest::newRow("gcc fatal error") << "game.c:12:5: fatal error: stdio.h: No such file or directory"
                                     << "error|game.c|12|5|stdio.h: No such file or directory";
    QTest::newRow("clang error") << "/home/u/src/game.c:7:10: error: use of undeclared identifier 'x'"
                                 << "error|/home/u/src/game.c|7|10|use of undeclared identifier 'x'";
    QTest::newRow("gcc note") << "game.c:12:5: note: each undeclared identifier is reported only once" << "";
    // gcc's context lines have no severity word after a position (the include chain has game.c:3:
    // and nothing after it), so none of them is a diagnostic.
    QTest::newRow("gcc function header") << "game.c: In function 'main':" << "";
    QTest::newRow("gcc include chain") << "In file included from game.c:3:" << "";
    QTest::newRow("gcc source excerpt") << "   12 |     x = 1;" << "";
    // paths
    QTest::newRow("Windows path with blank, cc65") << "C:\\games\\my game.c(12): Error: x"
                                                   << "error|C:\\games\\my game.c|12|0|x";
    // The colon after the drive letter must not be taken as the file/line separator, so the file
    // stays C:\games\game.c.
    QTest::newRow("Windows path, gcc") << "C:\\games\\game.c:12:5: error: x"
                                       << "error|C:\\games\\game.c|12|5|x";
    QTest::newRow("Windows path, gcc, no column") << "C:\\games\\game.c:12: warning: x"
                                                  << "warning|C:\\games\\game.c|12|0|x";
    QTest::newRow("Unix path with blanks") << "/home/u/my games/game.c:3:1: warning: x"
                                           << "warning|/home/u/my games/game.c|3|1|x";
    // A trailing CR LF is dropped rather than kept at the end of the message.
    QTest::newRow("CR LF line end") << "game.c(12): Error: x\r\n" << "error|game.c|12|0|x";
    QTest::newRow("non-ASCII file name") << "caf\u00e9.c(3): Error: x" << "error|caf\u00e9.c|3|0|x";
    // Only ASCII digits form a line number; Arabic-Indic digits leave the line unread.
    QTest::newRow("non-ASCII digits") << "game.c(\u0661\u0662): Error: x" << "";
    // absurd numbers
    // make's own: a failed recipe points at its line of the Makefile, and so does a fault there.
    QTest::newRow("make, failed recipe") << "make: *** [Makefile:4: all] Error 2" << "error|Makefile|4|0|all: Error 2";
    // The bracketed level after make or gmake is expected not to matter.
    QTest::newRow("make, failed recipe in a sub-make")
        << "make[2]: *** [Makefile:10: tutorial1.pce] Error 1" << "error|Makefile|10|0|tutorial1.pce: Error 1";
    // The target may hold a blank, the makefile may sit in a subfolder, and the status need not be
    // "Error N".
    QTest::newRow("make, killed recipe in a GNUmakefile")
        << "gmake[12]: *** [sub/GNUmakefile:7: a b.o] Killed" << "error|sub/GNUmakefile|7|0|a b.o: Killed";
    // Without the *** and with "(ignored)", the failure is only a warning.
    QTest::newRow("make, failure that the recipe ignores")
        << "make: [Makefile:3: clean] Error 1 (ignored)" << "warning|Makefile|3|0|clean: Error 1 (ignored)";
    // make's own faults have the form file:line: *** text, and the message keeps everything after
    // the stars, "Stop." included.
    QTest::newRow("make, fault of the Makefile")
        << "Makefile:3: *** missing separator.  Stop." << "error|Makefile|3|0|missing separator.  Stop.";
    QTest::newRow("make, fault of an included file")
        << "../rules.mk:12: *** recipe commences before first target.  Stop."
        << "error|../rules.mk|12|0|recipe commences before first target.  Stop.";
    QTest::newRow("make's warning") << "Makefile:5: warning: overriding recipe for target 'all'"
                                    << "warning|Makefile|5|0|overriding recipe for target 'all'";
    // A column too large for any integer drops to 0 while the diagnostic is kept.
    QTest::newRow("absurd column") << "game.c:12:99999999999999999999: error: x" << "error|game.c|12|0|x";
    // 555555555 fits in an int yet is still expected as column 0, so columns have a bound well
    // below the int range.
    QTest::newRow("column past any source line") << "game.c:12:555555555: error: x" << "error|game.c|12|0|x";
    // An unreadable line number, unlike a column, drops the whole diagnostic, since a diagnostic
    // must carry a line of at least 1.
    QTest::newRow("absurd line") << "game.c:99999999999999999999: error: x" << "";
    // 4294967297 is one more than 2^32, beyond any 32-bit count, and the row expects no diagnostic
    // at all.
    QTest::newRow("absurd cc65 line") << "game.c(4294967297): Error: x" << "";
    QTest::newRow("zero line and column") << "game.c:0:0: error: x" << "error|game.c|1|0|x";
    // shortest forms: the position right after the file, nothing after the severity
    QTest::newRow("shortest cc65 form") << "a(1): error: " << "error|a|1|0|";
    QTest::newRow("shortest gcc form") << "a:1: warning: " << "warning|a|1|0|";
    // not diagnostics
    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain text") << "Compiling game.c" << "";
    QTest::newRow("make directory") << "make: Entering directory '/home/u/src'" << "";
    // make errors without a bracketed file:line have nowhere to point, so they give nothing.
    QTest::newRow("make error without a place") << "make: *** No rule to make target 'x'.  Stop." << "";
    // Older make writes only [target], with no file and line inside the brackets, and that is not
    // enough.
    QTest::newRow("older make's failed recipe, no place") << "make: *** [game.pce] Error 1" << "";
    // ld65's summary has no position; the ld65 sequences below show that it yields nothing after
    // located hits either.
    QTest::newRow("ld65 summary") << "ld65: Error: 1 unresolved external(s) found - cannot create output file" << "";
    // A position with no file before it does not count.
    QTest::newRow("no file") << "(12): Error: x" << "";
    QTest::newRow("error word alone") << "Error: something failed" << "";
    // Neither "100000:" nor "game.c:" forms a file:line pair right before the severity, so nothing
    // is read.
    QTest::newRow("number before a colon, no position") << "unit 000001 of 100000: game.c: error: x" << "";
    // A blank after the position's colon is required: "(12):Error" is refused.
    QTest::newRow("no blank after the position") << "game.c(12):Error: x" << "";
}

void TestErrorParser::singleLines()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // A one-element parseAll uses fresh parsers, so each row here is read with no state left by
    // earlier rows.
    QCOMPARE(parseAll({line}), QStringList{expected});
}

void TestErrorParser::sequences_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected"); // one entry per line

    // ld65 names the unresolved symbol on a header line and then lists one indented location per
    // referencing file. Each location, not the header, becomes a diagnostic, with the symbol text
    // as its message.
    QTest::newRow("ld65 unresolved external")
        << QStringList{"Unresolved external 'foo' referenced in:", "  game.c(12)", "  lib/util.s(40)",
                       "ld65: Error: 1 unresolved external(s) found - cannot create output file"}
        << QStringList{"", "error|game.c|12|0|Unresolved external 'foo'",
                       "error|lib/util.s|40|0|Unresolved external 'foo'", ""};
    // A new header replaces the symbol for the locations that follow it.
    QTest::newRow("ld65 two externals")
        << QStringList{"Unresolved external 'foo' referenced in:", "  a.c(1)",
                       "Unresolved external 'bar' referenced in:", "  b.c(2)"}
        << QStringList{"", "error|a.c|1|0|Unresolved external 'foo'", "",
                       "error|b.c|2|0|Unresolved external 'bar'"};
    // Any other line between the header and a location ends the list, so the later location is
    // ignored.
    QTest::newRow("indented location only right after the header")
        << QStringList{"Unresolved external 'foo' referenced in:", "some text", "  game.c(12)"}
        << QStringList{"", "", ""};
    // An indented file(line) is a location only while a header is in effect.
    QTest::newRow("indented location without header") << QStringList{"  game.c(12)"} << QStringList{""};
    // Tab indentation counts like blanks, for the header and for the location.
    QTest::newRow("ld65 header indented by a tab")
        << QStringList{"\tUnresolved external 'f' referenced in:", "\tb.c(2)"}
        << QStringList{"", "error|b.c|2|0|Unresolved external 'f'"};

    // A C compiler block is a ";error: file(line)" header, excerpt lines, and a starred message
    // line that closes it. Only the closing line yields the diagnostic, with the stars and blanks
    // stripped from the message, and its count covers all four lines (the |4).
    QTest::newRow("C compiler block, undeclared variable")
        << QStringList{";error: game.c(8)", "; y = 2;", ";   ^", ";******  undeclared variable  ******"}
        << QStringList{"", "", "", "error|game.c|8|0|undeclared variable|4"};
    // The number of stars and blanks around the message may vary.
    QTest::newRow("C compiler block")
        << QStringList{";error: game.c(12)", ";    x = 1;", ";       ^", ";****** undefined symbol ******"}
        << QStringList{"", "", "", "error|game.c|12|0|undefined symbol|4"};
    // Upper-case ERROR, a blank after the semicolon and a Windows path with a blank are all read.
    QTest::newRow("older C compiler block")
        << QStringList{"; ERROR: C:\\my games\\game.c(7)", ";  y = ;", ";      ^",
                       ";****** syntax error ******"}
        << QStringList{"", "", "", "error|C:\\my games\\game.c|7|0|syntax error|4"};
    // A block can close right after its header (|2). A bare ";***" with no text does not close it:
    // the second block's header, excerpt and that line give nothing, and its message line closes
    // it with |4. Once a block is closed, a further starred line yields nothing.
    QTest::newRow("two C compiler blocks, then plain stars")
        << QStringList{";error: a.c(1)", ";*** missing semicolon ***", ";error: b.c(2)", ";  z;", ";***",
                       ";*** undefined symbol ***", ";*** not an error ***"}
        << QStringList{"", "error|a.c|1|0|missing semicolon|2", "", "", "", "error|b.c|2|0|undefined symbol|4", ""};
    // The header allows blanks around the colon and warning severity.
    QTest::newRow("C compiler block with blanks around the colon")
        << QStringList{";  warning : a.c(3)", ";*** x ***"} << QStringList{"", "warning|a.c|3|0|x|2"};
    // A line without a leading semicolon breaks off the block, so the later starred line has no
    // header to belong to.
    QTest::newRow("C compiler block broken off")
        << QStringList{";error: game.c(12)", "plain text", ";****** undefined symbol ******"}
        << QStringList{"", "", ""};

    // In a listing, #[n] "file" names the current file, a listing line starts with its source line
    // number, and an indented Error: right after it yields the diagnostic, counted over two output
    // lines.
    QTest::newRow("assembler error")
        << QStringList{"#[1]   \"game.s\"", "   12  00:E000            lda   #$10",
                       "       Error: Unknown instruction!"}
        << QStringList{"", "", "error|game.s|12|0|Unknown instruction!|2"};
    // #[n] lines switch the current file both ways, so the include's error names inc/defs.inc and
    // the later one names game.s. A Warning straight after an Error reuses the same listing line
    // but carries no |2.
    QTest::newRow("assembler nested files")
        << QStringList{"#[1]   \"game.s\"", "    3  00:E000            .include \"inc/defs.inc\"",
                       "#[2]   \"inc/defs.inc\"", "    7  00:E000  FOO = $",
                       "       Error: Syntax error in expression!", "#[1]   \"game.s\"",
                       "12345  00:E010            jmp   nowhere", "       Error: Undefined symbol!",
                       "       Warning: Branch out of range!"}
        << QStringList{"", "", "", "", "error|inc/defs.inc|7|0|Syntax error in expression!|2", "", "",
                       "error|game.s|12345|0|Undefined symbol!|2", "warning|game.s|12345|0|Branch out of range!"};
    // The listing line may be its number alone, and the error may be tab-indented with an empty
    // message.
    QTest::newRow("shortest listing line, tab-indented error without message")
        << QStringList{"#[1] \"a.s\"", "    7", "\tError: "} << QStringList{"", "", "error|a.s|7|0||2"};
    // Any line between the listing line and the error cuts the link between them.
    QTest::newRow("assembler error needs a listing line just before")
        << QStringList{"#[1]   \"game.s\"", "   12  00:E000  lda #$10", "pass 2", "       Error: x"}
        << QStringList{"", "", "", ""};
    // Without a #[n] line there is no file to name, so nothing is reported.
    QTest::newRow("assembler error needs a file")
        << QStringList{"   12  00:E000  lda #$10", "       Error: x"} << QStringList{"", ""};
    // 12345 was read as a listing line above, but the six digits of 123456 are not.
    QTest::newRow("six-digit number is no listing line")
        << QStringList{"#[1]   \"game.s\"", "123456 00:E000  nop", "       Error: x"}
        << QStringList{"", "", ""};

    // The formats share one parser without disturbing each other: each line is read by the format
    // it matches, and a one-line diagnostic right after a block is still read.
    QTest::newRow("formats mixed in one run")
        << QStringList{"game.c(3): Warning: x", ";error: game.c(4)", ";*** y ***", "game.c:5:2: error: z",
                       "#[1]   \"game.s\"", "    6  00:E000  nop", "       Error: w", "game.s(7): Error: v"}
        << QStringList{"warning|game.c|3|0|x", "", "error|game.c|4|0|y|2", "error|game.c|5|2|z", "", "",
                       "error|game.s|6|0|w|2", "error|game.s|7|0|v"};
}

void TestErrorParser::sequences()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(parseAll(lines), expected);
}

void TestErrorParser::anyInputGivesSaneDiagnostics()
{
    // 1 << 20 is 1,048,576 characters. The repeated patterns below divide it by their own length,
    // so "1:" repeated huge / 2 times is again that long.
    const qsizetype huge = 1 << 20;
    QByteArray allBytes;
    // Every byte value from 0 to 255; read as Latin-1 below, each becomes the QChar with the same
    // code, control characters included.
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // UTF-16 surrogates without a partner, which have no valid UTF-8 form.
    const QChar loneSurrogates[] = {QChar(0xd800), QChar(0xdfff), QChar(0xd83d)};

    // Each entry starts like one of the formats (a position, a block header, a listing line, an
    // indented error) and is then stretched or repeated; the last entries hold invalid UTF-16 and
    // NUL characters.
    const QStringList garbage{
        QString(huge, u'a'),
        QString(huge, u'('),
        QStringLiteral("a:") + QString(huge, u'1'),
        QStringLiteral("1:").repeated(huge / 2),
        QStringLiteral("a(1").repeated(huge / 3),
        QStringLiteral(": ").repeated(huge / 2),
        QStringLiteral("(1): ").repeated(huge / 5),
        QStringLiteral(";error: a.c(1)"),
        QStringLiteral(";") + QString(huge, u'*'),
        QStringLiteral(";*") + QString(huge, u' ') + QStringLiteral("x"),
        QStringLiteral("#[1] \"") + QString(huge, u'"'),
        QStringLiteral("   12") + QString(huge, u' '),
        QStringLiteral("       Error: ") + QString(huge, u'x'),
        QStringLiteral("game.c(12): Error: ") + QString(huge, u'x'),
        QString::fromLatin1(allBytes.repeated(4096)),
        QString(loneSurrogates, 3),
        QString(3, QChar(0)),
        QStringLiteral("game.c(12): Error: x").append(QChar(0)).append(u"tail"),
    };

    // Unlike parseAll, one parser reads every line, so ";error: a.c(1)" leaves a block open for
    // the entries after it.
    ErrorLineParser parser;
    for (const QString &line : garbage) {
        const std::optional<Diagnostic> diagnostic = parser.parseLine(line);
        // The test does not check whether a diagnostic is found, only that any found diagnostic
        // can be used: a file to open, a line from 1 and a column from 0.
        if (diagnostic) {
            QVERIFY(!diagnostic->file.isEmpty());
            QVERIFY(diagnostic->line >= 1);
            QVERIFY(diagnostic->column >= 0);
        }
    }
    // Whatever came before, the parser still reads the next real error.
    QCOMPARE(describe(parser.parseLine(QStringLiteral("game.c(12): Error: x"))),
             QStringLiteral("error|game.c|12|0|x"));
}

QTEST_GUILESS_MAIN(TestErrorParser)
#include "test_errorparser.moc"
