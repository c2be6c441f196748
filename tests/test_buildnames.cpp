/*
 * Checks the build's name helpers and the path from a tool command and a source name to the
 * process that runs it. Table-driven slots test HasExtension, RomImageName, isBlankToolCommand and
 * both quoting functions. The last three slots build a line with composeCommandLine, split it into
 * program and arguments with interpreterCall, and run the fixture record-args.sh, which writes
 * each argument it receives, NUL-terminated, into the file named by RECORD_ARGS_TO, so the test
 * sees the exact bytes that arrived.
 */
#include "core/rawtext.h"
#include "core/shellwords.h"
#include "core/filenames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestBuildNames : public QObject
{
    Q_OBJECT

private slots:
    void hasExtension_data();
    void hasExtension();
    void romImageName_data();
    void romImageName();
    void blankToolCommand_data();
    void blankToolCommand();
    void shellQuoting_data();
    void shellQuoting();
    void commandLineKeepsToolCommandAsTyped();
    void bytesOfTheCommandReachTheTool();
    void hostileNameReachesToolAsOneArgument_data();
    void hostileNameReachesToolAsOneArgument();
};

void TestBuildNames::hasExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("expected");

    QTest::newRow("c") << "C:\\games\\shmup.c" << "c" << true;
    QTest::newRow("upper-case name") << "GAME.C" << "c" << true;
    QTest::newRow("upper-case ext") << "game.c" << "C" << true;
    QTest::newRow("mixed case asm") << "game.Asm" << "ASM" << true;
    QTest::newRow("last dot decides") << "game.old.c" << "c" << true;
    QTest::newRow("not an earlier dot") << "game.old.c" << "old" << false;
    QTest::newRow("longer extension") << "game.cpp" << "c" << false;
    QTest::newRow("shorter extension") << "game.c" << "cpp" << false;
    QTest::newRow("other extension") << "game.h" << "c" << false;
    // The blank after the dot belongs to the extension, so "c " is not "c".
    QTest::newRow("trailing blank kept") << "game.c " << "c" << false;
    // An empty ext matches only a name that ends in a dot; with no dot at all even an empty ext
    // fails.
    QTest::newRow("bare dot, empty ext") << "notes." << "" << true;
    QTest::newRow("bare dot, c") << "notes." << "c" << false;
    QTest::newRow("no dot") << "New File" << "" << false;
    QTest::newRow("empty name") << "" << "" << false;
    // Here the last dot sits in a folder name, so the name has no extension: not even the text
    // after that dot counts as one.
    QTest::newRow("dot in Windows folder") << "C:\\src.bak\\readme" << "bak\\readme" << false;
    QTest::newRow("dot in Unix folder") << "/home/u/my.games/x" << "games/x" << false;
    QTest::newRow("dot in folder, then extension") << "/home/u/my.games/x.s" << "s" << true;
    // Folding covers only ASCII letters: é and É stay different, and '[' (0x5B) and '{' (0x7B),
    // which differ by 0x20 like a case pair, stay different too.
    QTest::newRow("only ASCII letters folded") << QString::fromUtf8("a.\u00e9") << QString::fromUtf8("\u00c9") << false;
    QTest::newRow("non-ASCII equal") << QString::fromUtf8("a.\u00e9") << QString::fromUtf8("\u00e9") << true;
    QTest::newRow("non-letters unchanged") << "a.[" << "{" << false;
}

void TestBuildNames::hasExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(bool, expected);
    QCOMPARE(HasExtension(name, ext), expected);
}

void TestBuildNames::romImageName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");

    QTest::newRow("C file") << "C:\\games\\shmup.c" << "C:\\games\\shmup.pce";
    QTest::newRow("asm file") << "lib.asm" << "lib.pce";
    // An extension that is already pce in any case is kept as written, not rewritten in lower
    // case.
    QTest::newRow("already pce") << "shmup.pce" << "shmup.pce";
    QTest::newRow("already PCE") << "SHMUP.PCE" << "SHMUP.PCE";
    QTest::newRow("already PcE") << "/home/u/x.PcE" << "/home/u/x.PcE";
    QTest::newRow("several dots") << "game.old.c" << "game.old.pce";
    QTest::newRow("pce not last") << "game.pce.c" << "game.pce.pce";
    QTest::newRow("longer than pce") << "game.pcex" << "game.pce";
    QTest::newRow("bare dot") << "notes." << "notes.pce";
    // With no extension in the last component, .pce is appended whatever dots the folders hold.
    QTest::newRow("dot in Windows folder") << "C:\\src.bak\\readme" << "C:\\src.bak\\readme.pce";
    QTest::newRow("dot in Unix folder") << "/home/u/my.games/x" << "/home/u/my.games/x.pce";
    QTest::newRow("untitled") << "New File" << "New File.pce";
}

void TestBuildNames::romImageName()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    QCOMPARE(RomImageName(caption), expected);
}

void TestBuildNames::blankToolCommand_data()
{
    QTest::addColumn<QString>("toolCommand");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("one blank") << " " << true;
    // Tabs, carriage returns and line feeds count as blank, as spaces do.
    QTest::newRow("tabs and line ends") << "\t \r\n" << true;
    QTest::newRow("command") << "cl65" << false;
    QTest::newRow("command between blanks") << "  cl65 -t pce " << false;
}

void TestBuildNames::blankToolCommand()
{
    QFETCH(QString, toolCommand);
    QFETCH(bool, blank);
    QCOMPARE(isBlankToolCommand(toolCommand), blank);
}

void TestBuildNames::shellQuoting_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("quotedForCmdExe");

    QTest::newRow("plain") << "game.c" << "'game.c'" << "\"game.c\"";
    QTest::newRow("blank") << "my game.c" << "'my game.c'" << "\"my game.c\"";
    QTest::newRow("empty") << "" << "''" << "\"\"";
    // For sh each apostrophe becomes '\'' (close, escaped quote, reopen) inside the outer pair;
    // the next row traces it: ' + '\'' + '\'' + ' gives ''\'''\'''. Inside cmd.exe's double quotes
    // an apostrophe stays as it is.
    QTest::newRow("single quote") << "it's.c" << "'it'\\''s.c'" << "\"it's.c\"";
    QTest::newRow("only quotes") << "''" << "''\\'''\\'''" << "\"''\"";
    // The expected text leaves cmd.exe's & | ^ ( ) unchanged inside the double quotes.
    QTest::newRow("cmd.exe operators") << "a&b|c^(d).c" << "'a&b|c^(d).c'" << "\"a&b|c^(d).c\"";
}

void TestBuildNames::shellQuoting()
{
    QFETCH(QString, fileName);
    QFETCH(QString, quoted);
    QFETCH(QString, quotedForCmdExe);
    QCOMPARE(quoteForInterpreter(fileName), quoted);
    QCOMPARE(quoteForCmdExe(fileName), quotedForCmdExe);
}

void TestBuildNames::commandLineKeepsToolCommandAsTyped()
{
    // The command's own quotes and its doubled and trailing blanks survive: the line is the
    // command as typed, one blank, then the quoted name.
    const QString toolCommand = QStringLiteral("\"/opt/my emu/emu\"  -fs ");
    const QString line = composeCommandLine(toolCommand, QStringLiteral("a b.pce"));
    QCOMPARE(line, toolCommand + u' ' + quoteForInterpreter(QStringLiteral("a b.pce")));

    // The whole line is one argument after -c, so the shell, not the program, splits it into
    // words.
    const InterpreterCall call = interpreterCall(line);
    QCOMPARE(call.program, QStringLiteral("/bin/sh"));
    QCOMPARE(call.arguments, (QStringList{QStringLiteral("-c"), line}));
}

void TestBuildNames::bytesOfTheCommandReachTheTool()
{
    // A command read from a settings file as Latin-1 bytes, with characters printf and the shell
    // would read as their own: the tool gets exactly these bytes.
    QString fixtures = qEnvironmentVariable("OSTREL_TEST_FIXTURES");
    // Without the variable, QFINDTESTDATA locates the fixtures folder.
    if (fixtures.isEmpty())
        fixtures = QFINDTESTDATA("fixtures");
    const QString tool = QDir(fixtures).absoluteFilePath(QStringLiteral("record-args.sh"));
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString record = work.filePath(QStringLiteral("arguments"));
    // Bytes such as 0xE9, not valid UTF-8, are carried in the QString; the expected arguments show
    // they reach the tool as single bytes, while the file name's é arrives as UTF-8 C3 A9.
    const QString toolCommand = quoteForInterpreter(tool) + decodeRawText(" -D\xe9t\xe9 '%s\\n'");
    QVERIFY(holdsRawBytes(toolCommand));
    const InterpreterCall call = interpreterCall(composeCommandLine(toolCommand, QStringLiteral("caf\u00e9.c")));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RECORD_ARGS_TO"), record);
    process.setProcessEnvironment(environment);
    process.start(call.program, call.arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // Each argument ends in a NUL, so the split leaves an empty piece after the last one, dropped
    // here.
    QList<QByteArray> arguments = recorded.readAll().split('\0');
    arguments.removeLast();
    // The single quotes keep %s\n as four literal characters, so neither the shell nor printf
    // reads them.
    QCOMPARE(arguments, (QList<QByteArray>{"-D\xe9t\xe9", "%s\\n", "caf\xc3\xa9.c"}));
}

void TestBuildNames::hostileNameReachesToolAsOneArgument_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("blank") << "a b.c";
    QTest::newRow("two blanks and a tab") << "a  b\tc.c";
    QTest::newRow("semicolon") << "x;touch PWNED.c";
    QTest::newRow("ampersand and pipe") << "x&touch PWNED|touch PWNED.c";
    QTest::newRow("command substitution") << "$(touch PWNED).c";
    QTest::newRow("backticks") << "`touch PWNED`.c";
    QTest::newRow("variable") << "$HOME${IFS}.c";
    QTest::newRow("redirection") << ">PWNED <x.c";
    QTest::newRow("glob") << "*.c";
    QTest::newRow("tilde") << "~/x.c";
    QTest::newRow("apostrophe") << "it's.c";
    QTest::newRow("quotes round the name") << "'it' \"is\".c";
    QTest::newRow("double quote") << "q\"uote.c";
    QTest::newRow("backslash") << "back\\slash\\.c";
    QTest::newRow("newline") << "first\ntouch PWNED.c";
    QTest::newRow("leading dash") << "-rf.c";
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("\u00e9 \u00fc.c");
    // An empty name must still reach the tool as one empty argument.
    QTest::newRow("empty") << "";
}

void TestBuildNames::hostileNameReachesToolAsOneArgument()
{
    QFETCH(QString, fileName);

    QString fixtures = qEnvironmentVariable("OSTREL_TEST_FIXTURES");
    if (fixtures.isEmpty())
        fixtures = QFINDTESTDATA("fixtures");
    const QString tool = QDir(fixtures).absoluteFilePath(QStringLiteral("record-args.sh"));
    // Fails with the tool's path if the fixture is missing or lacks its execute bit, instead of as
    // a shell error later.
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    // A file for a glob in the name to find, should the name ever reach the shell unquoted.
    QFile decoy(work.filePath(QStringLiteral("decoy.c")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const QString record = work.filePath(QStringLiteral("arguments"));

    const QString toolCommand = quoteForInterpreter(tool) + QStringLiteral(" -t pce");
    const InterpreterCall call = interpreterCall(composeCommandLine(toolCommand, fileName));
    QProcess process;
    // Working inside the temporary folder means a glob, redirection or touch in the name would act
    // there, where the final listing sees it.
    process.setWorkingDirectory(work.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RECORD_ARGS_TO"), record);
    process.setProcessEnvironment(environment);
    process.start(call.program, call.arguments);
    QVERIFY(process.waitForFinished(30000));
    // After a crash or signal exitCode means nothing, so the exit status is checked first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QList<QByteArray> arguments = recorded.readAll().split('\0');
    QCOMPARE(arguments.takeLast(), QByteArray()); // after the last argument's NUL
    // -t and pce come from the command as typed; the name must be exactly one more argument, byte
    // for byte its UTF-8.
    QCOMPARE(arguments, (QList<QByteArray>{"-t", "pce", fileName.toUtf8()}));

    // Nothing written in the name ran: the folder holds only what the test and the tool wrote.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("arguments"), QStringLiteral("decoy.c")}));
}

QTEST_GUILESS_MAIN(TestBuildNames)
#include "test_buildnames.moc"
