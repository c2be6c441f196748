// The program's command line: files to open, help, version, and what is refused.
#include "core/arguments.h"

#include <QtTest>

// Checks parseArguments against a table of command lines, covering the resulting action, file list
// and error text.
class TestArguments : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
};

// Each row gives the arguments, the expected action as an int and the expected files.
void TestArguments::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("files");
    const int run = int(Arguments::Action::Run), help = int(Arguments::Action::Help),
              version = int(Arguments::Action::Version), error = int(Arguments::Action::Error);
    QTest::newRow("none") << QStringList() << run << QStringList();
    QTest::newRow("files") << QStringList({"a.c", "b c.s"}) << run << QStringList({"a.c", "b c.s"});
    // --help wins even after file names, and those files are dropped.
    QTest::newRow("help") << QStringList({"a.c", "--help"}) << help << QStringList();
    QTest::newRow("short help") << QStringList({"-h"}) << help << QStringList();
    QTest::newRow("version") << QStringList({"--version"}) << version << QStringList();
    // One unknown option makes the whole line an error and lists no files.
    QTest::newRow("unknown option") << QStringList({"a.c", "--frob"}) << error << QStringList();
    // After "--", every argument is a file name, even ones that look like options.
    QTest::newRow("dash file after --") << QStringList({"--", "-x.c", "--help"}) << run << QStringList({"-x.c", "--help"});
    QTest::newRow("lone dash is a name") << QStringList({"-"}) << run << QStringList({"-"});
}

void TestArguments::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QStringList, files);
    const Arguments parsed = parseArguments(arguments);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.files, files);
    // An error text is set exactly when the action is Error.
    QCOMPARE(parsed.error.isEmpty(), action != int(Arguments::Action::Error));
}

QTEST_GUILESS_MAIN(TestArguments)
#include "test_arguments.moc"
