// Words of the command interpreter: file names quoted so that each reaches a tool as one
// argument and runs nothing, tool paths quoted only where they need it, and the program read
// back out of a typed tool command.
#include "support/faketool.h"
#include "support/files.h"
#include "support/hostilenames.h"
#include "core/rawtext.h"
#include "core/shellwords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestShellWords : public QObject
{
    Q_OBJECT

private slots:
    void blankToolCommand_data();
    void blankToolCommand();
    void shellQuoting_data();
    void shellQuoting();
    void commandLineKeepsToolCommandAsTyped();
    void bytesOfTheCommandReachTheTool();
    void hostileNameReachesToolAsOneArgument_data();
    void hostileNameReachesToolAsOneArgument();
    void quotedPathRunsAsOneWord_data();
    void quotedPathRunsAsOneWord();
    void firstWordIsTheProgram_data();
    void firstWordIsTheProgram();
};

void TestShellWords::blankToolCommand_data()
{
    QTest::addColumn<QString>("toolCommand");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("one blank") << " " << true;
    QTest::newRow("tabs and line ends") << "\t \r\n" << true;
    QTest::newRow("command") << "cl65" << false;
    QTest::newRow("command between blanks") << "  cl65 -t pce " << false;
}

void TestShellWords::blankToolCommand()
{
    QFETCH(QString, toolCommand);
    QFETCH(bool, blank);
    QCOMPARE(isBlankToolCommand(toolCommand), blank);
}

void TestShellWords::shellQuoting_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("plain") << "game.c" << "'game.c'";
    QTest::newRow("blank") << "my game.c" << "'my game.c'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("single quote") << "it's.c" << "'it'\\''s.c'";
    QTest::newRow("only quotes") << "''" << "''\\'''\\'''";
    QTest::newRow("the shell's operators") << "a&b|c^(d).c" << "'a&b|c^(d).c'";
}

void TestShellWords::shellQuoting()
{
    QFETCH(QString, fileName);
    QFETCH(QString, quoted);
    QCOMPARE(quoteForInterpreter(fileName), quoted);
}

void TestShellWords::commandLineKeepsToolCommandAsTyped()
{
    const QString toolCommand = QStringLiteral("\"/opt/my emu/emu\"  -fs ");
    const QString line = composeCommandLine(toolCommand, QStringLiteral("a b.pce"));
    QCOMPARE(line, toolCommand + u' ' + quoteForInterpreter(QStringLiteral("a b.pce")));

    const InterpreterCall call = interpreterCall(line);
    QCOMPARE(call.program, QStringLiteral("/bin/sh"));
    QCOMPARE(call.arguments, (QStringList{QStringLiteral("-c"), line}));

    // A line break, as a command copied from a terminal ends with, would end the command before
    // the file name and run the name as a command of its own.
    QCOMPARE(composeCommandLine(QStringLiteral("emu -x\r\n-fs\n"), QStringLiteral("a.pce")),
             QStringLiteral("emu -x  -fs  'a.pce'"));
}

void TestShellWords::bytesOfTheCommandReachTheTool()
{
    // A command read from a settings file as Latin-1 bytes, with characters that printf and the
    // shell would read as their own: the tool gets exactly these bytes.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString log = work.filePath(QStringLiteral("arguments"));
    const FakeTool tool(log);
    const QString toolCommand = quoteForInterpreter(FakeTool::path()) + decodeRawText(" -D\xe9t\xe9 '%s\\n'");
    QVERIFY(holdsRawBytes(toolCommand));
    const InterpreterCall call = interpreterCall(composeCommandLine(toolCommand, QStringLiteral("caf\u00e9.c")));
    QProcess process;
    process.setWorkingDirectory(work.path());
    process.start(call.program, call.arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QList<QByteArray> arguments = readFile(log).split('\0');
    QCOMPARE(arguments.takeLast(), QByteArray()); // after the last argument's NUL
    arguments.removeFirst(); // the working folder
    QCOMPARE(arguments, (QList<QByteArray>{"-D\xe9t\xe9", "%s\\n", "caf\xc3\xa9.c"}));
}

void TestShellWords::hostileNameReachesToolAsOneArgument_data()
{
    QTest::addColumn<QString>("fileName");
    for (const HostileName &hostile : hostileFileNames())
        QTest::newRow(hostile.tag) << hostile.name;
    // Not file names on their own, yet a tool may be handed them.
    QTest::newRow("home folder") << "~/x.c";
    QTest::newRow("empty") << "";
}

void TestShellWords::hostileNameReachesToolAsOneArgument()
{
    QFETCH(QString, fileName);
    QVERIFY2(QFileInfo(FakeTool::path()).isExecutable(), qPrintable(FakeTool::path()));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    // A file for a glob in the name to find, should the name ever reach the shell unquoted.
    QVERIFY(writeFile(work.filePath(QStringLiteral("decoy.c")), QByteArray()));
    const FakeTool tool(work.filePath(QStringLiteral("arguments")));

    const QString toolCommand = quoteForInterpreter(FakeTool::path()) + QStringLiteral(" -t pce");
    const InterpreterCall call = interpreterCall(composeCommandLine(toolCommand, fileName));
    QProcess process;
    process.setWorkingDirectory(work.path());
    process.start(call.program, call.arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QCOMPARE(tool.log(), (QStringList{QDir(work.path()).canonicalPath(), QStringLiteral("-t"),
                                      QStringLiteral("pce"), fileName}));

    // Nothing written in the name ran: the folder holds only what the test and the tool wrote.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("arguments"), QStringLiteral("decoy.c")}));
}

void TestShellWords::quotedPathRunsAsOneWord_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("plain") << "tools-1.2_x" << false;
    QTest::newRow("accented letters") << "outils-été" << false;
    for (const HostileName &hostile : hostileFileNames())
        QTest::newRow(hostile.tag) << hostile.name << true;
}

void TestShellWords::quotedPathRunsAsOneWord()
{
    QFETCH(QString, folderName);
    QFETCH(bool, quoted);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(folderName));
    const QString tool = root.path() + '/' + folderName + "/tool";
    QVERIFY(writeFile(tool, "#!/bin/sh\nprintf 'ran %s' \"$1\"\n"));
    QFile script(tool);
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

    const QString word = quotedForShell(tool);
    QCOMPARE(word != tool, quoted);
    QCOMPARE(commandProgram(word + " -x"), tool);

    QProcess shell;
    shell.setWorkingDirectory(root.path());
    shell.start("/bin/sh", {"-c", word + " arg"});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.readAllStandardOutput(), QByteArray("ran arg"));
    QCOMPARE(shell.exitCode(), 0);
    // Nothing written in the path ran.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{folderName});
}

void TestShellWords::firstWordIsTheProgram_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks") << "  \t " << "";
    QTest::newRow("name and flags") << "cl65 -t pce" << "cl65";
    QTest::newRow("leading blanks") << "  /usr/bin/cl65" << "/usr/bin/cl65";
    QTest::newRow("single quotes") << "'/opt/my tools/cc' -O" << "/opt/my tools/cc";
    QTest::newRow("double quotes") << "\"/opt/my tools/cc\" -O" << "/opt/my tools/cc";
    QTest::newRow("escaped blank") << "/opt/my\\ tools/cc -O" << "/opt/my tools/cc";
    QTest::newRow("escapes inside double quotes") << "\"a\\\"b\\\\c\\d\"" << "a\"b\\c\\d";
    QTest::newRow("quote in single quotes") << "'/opt/it'\\''s/cc'" << "/opt/it's/cc";
    QTest::newRow("quotes inside a word") << "pre'fix mid'dle x" << "prefix middle";
}

void TestShellWords::firstWordIsTheProgram()
{
    QFETCH(QString, command);
    QFETCH(QString, program);
    QCOMPARE(commandProgram(command), program);
}

QTEST_GUILESS_MAIN(TestShellWords)
#include "test_shellwords.moc"
