// The wrapper scripts that fit Debian's cc65 to "<tool> <file>": they build a
// complete image beside the source, leave nothing else there, pass the tools'
// messages through, and never report a failure as success.
#include "support/files.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// exitCode stays -1 when the script did not finish within the time limit or did not exit normally,
// so a crash or a hang can never pass as success.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Runs a wrapper the way the IDE does, from some other working folder.
ToolRun runWrapper(const QString &wrapper, const QString &file, const QString &workingFolder)
{
    QProcess process;
    // Merging the channels keeps the tools' messages and the script's own messages in one output,
    // in order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingFolder);
    QStringList arguments{wrapper};
    // A null file leaves out the argument altogether, while an empty string is passed on as an
    // empty argument; refusesBadCommandLines uses both.
    if (!file.isNull())
        arguments << file;
    // Running the script through /bin/sh means it need not be marked executable.
    process.start("/bin/sh", arguments);
    if (!process.waitForFinished(120000))
        return {};
    ToolRun run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

} // namespace

class TestCc65Wrappers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsBootableImageBesideTheSource_data();
    void buildsBootableImageBesideTheSource();
    void reportsFailuresAndKeepsTheOldImage_data();
    void reportsFailuresAndKeepsTheOldImage();
    void refusesBadCommandLines_data();
    void refusesBadCommandLines();
};

void TestCc65Wrappers::initTestCase()
{
    // Without any one of the three tools, the whole test case is skipped rather than failed.
    for (const char *tool : {"cc65", "ca65", "ld65"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("cc65 is not installed (apt-get install cc65): the wrappers cannot be tried");
    }
    QVERIFY(!packagingFile("ostrel-cc65-c").isEmpty());
    QVERIFY(!packagingFile("ostrel-cc65-asm").isEmpty());
}

void TestCc65Wrappers::buildsBootableImageBesideTheSource_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("imageName");

    // hello-pce.c has no BSS of its own: unpadded, Debian's linker refuses it.
    QTest::newRow("C") << "ostrel-cc65-c" << "hello-pce.c" << "hello.c" << "hello.pce";
    // Further rows test an upper-case extension, a name with blanks and a leading dash that must
    // not be taken for an option, and two dots where only the last extension is replaced.
    QTest::newRow("C, capital extension") << "ostrel-cc65-c" << "hello-pce.c" << "GAME.C" << "GAME.pce";
    QTest::newRow("C, blanks and a leading dash") << "ostrel-cc65-c" << "hello-pce.c"
                                                 << "-my game.c" << "-my game.pce";
    QTest::newRow("C, two dots") << "ostrel-cc65-c" << "hello-pce.c" << "game.old.c" << "game.old.pce";
    QTest::newRow("asm .s") << "ostrel-cc65-asm" << "hello-pce.s" << "hello.s" << "hello.pce";
    // Both .s and .asm sources give a .pce image with the same base name.
    QTest::newRow("asm .asm") << "ostrel-cc65-asm" << "hello-pce.s" << "hello.asm" << "hello.pce";
}

void TestCc65Wrappers::buildsBootableImageBesideTheSource()
{
    QFETCH(QString, wrapper);
    QFETCH(QString, fixtureName);
    QFETCH(QString, sourceName);
    QFETCH(QString, imageName);

    // The wrapper runs from an unrelated folder, so everything it writes must end up beside the
    // source, and that folder must stay empty.
    QTemporaryDir elsewhere;
    QTemporaryDir project;
    QVERIFY(elsewhere.isValid() && project.isValid());
    const QString source = project.filePath(sourceName);
    QVERIFY(QFile::copy(fixture(fixtureName), source));
    // cl65 would overwrite and delete an assembler file named like the C file.
    const QString neighbour = project.filePath(QFileInfo(sourceName).completeBaseName() + ".s");
    const bool hasNeighbour = neighbour != source;
    if (hasNeighbour)
        QVERIFY(writeFile(neighbour, "; the user's own file\n"));

    const ToolRun run = runWrapper(packagingFile(wrapper), source, elsewhere.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));

    const QByteArray image = readFile(project.filePath(imageName));
    QCOMPARE(image.size(), 8192);
    // The reset vector in the last two bytes points into the card's bank at $E000.
    const int reset = quint8(image.at(8190)) | quint8(image.at(8191)) << 8;
    QVERIFY2(reset >= 0xE000 && reset < 0xFFF6, qPrintable(QString::number(reset, 16)));

    // The linker's map lies beside the image, and lists the segments that went into it.
    const QString mapName = QFileInfo(imageName).completeBaseName() + ".map";
    QVERIFY2(readFile(project.filePath(mapName)).contains("Segment list:"), qPrintable(mapName));
    QStringList expected{sourceName, imageName, mapName};
    if (hasNeighbour) {
        expected << QFileInfo(neighbour).fileName();
        QCOMPARE(readFile(neighbour), QByteArray("; the user's own file\n"));
    }
    expected.sort();
    // Listing hidden files too means any leftover, hidden or not, makes the file list differ from
    // the expected one.
    QCOMPARE(QDir(project.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TestCc65Wrappers::reportsFailuresAndKeepsTheOldImage_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("C compile error") << "ostrel-cc65-c" << "bad.c"
        << QByteArray("int main(void)\n{\n    int x = 1;\n    return y;\n}\n")
        << "bad.c(4): Error: Undefined symbol: 'y'";
    QTest::newRow("C link error") << "ostrel-cc65-c" << "bad.c"
        << QByteArray("void missing(void);\nint main(void)\n{\n    missing();\n    return 0;\n}\n")
        << "Unresolved external '_missing'";
    QTest::newRow("asm syntax error") << "ostrel-cc65-asm" << "bad.s"
        << QByteArray("        .code\nstart:  lda #1\n        lda ;x\n")
        << "bad.s(3): Error:";
    QTest::newRow("asm undefined symbol") << "ostrel-cc65-asm" << "bad.asm"
        << QByteArray("        .code\nstart:  jmp nowhere\n")
        << "bad.asm(2): Error: Symbol 'nowhere' is undefined";
    // ld65 writes part of an image before it finds this one.
    QTest::newRow("asm link range error") << "ostrel-cc65-asm" << "bad.s"
        << QByteArray("        .importzp __CARTSIZE__\n        .code\nstart:  lda #__CARTSIZE__\n")
        << "Range error in module 'bad.s', line 3";
    // A null text leaves the source unwritten, so the compiler is given a file that does not
    // exist.
    QTest::newRow("missing source") << "ostrel-cc65-c" << "gone.c" << QByteArray()
        << "Cannot open input file 'gone.c'";
}

void TestCc65Wrappers::reportsFailuresAndKeepsTheOldImage()
{
    QFETCH(QString, wrapper);
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);

    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QString source = project.filePath(sourceName);
    if (!text.isNull())
        QVERIFY(writeFile(source, text));
    const QString image = project.filePath(QFileInfo(sourceName).completeBaseName() + ".pce");
    QVERIFY(writeFile(image, "the image of the last good build"));

    const ToolRun run = runWrapper(packagingFile(wrapper), source, project.path());
    // Above zero rules out both success and the -1 of a crash or a timeout.
    QVERIFY2(run.exitCode > 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QCOMPARE(readFile(image), QByteArray("the image of the last good build"));
}

void TestCc65Wrappers::refusesBadCommandLines_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<QString>("file");

    QTest::newRow("C, no file") << "ostrel-cc65-c" << QString();
    QTest::newRow("C, empty name") << "ostrel-cc65-c" << "";
    // Naming the image itself as the source must not overwrite it, whatever case its extension is
    // in.
    QTest::newRow("C, the image itself") << "ostrel-cc65-c" << "game.pce";
    QTest::newRow("asm, no file") << "ostrel-cc65-asm" << QString();
    QTest::newRow("asm, the image itself") << "ostrel-cc65-asm" << "GAME.PCE";
}

void TestCc65Wrappers::refusesBadCommandLines()
{
    QFETCH(QString, wrapper);
    QFETCH(QString, file);

    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QString image = project.filePath("game.pce");
    QVERIFY(writeFile(image, "an image"));

    // Null and empty file names are passed as they are; any other name is placed in the project
    // folder.
    const QString argument = file.isEmpty() ? file : project.filePath(file);
    const ToolRun run = runWrapper(packagingFile(wrapper), argument, project.path());
    // Every bad command line gives exit code 2, and the output names the wrapper.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(wrapper), qPrintable(run.output));
    QCOMPARE(readFile(image), QByteArray("an image"));
}

QTEST_GUILESS_MAIN(TestCc65Wrappers)
#include "test_cc65wrappers.moc"
