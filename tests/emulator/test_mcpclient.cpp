// The emulator's client on its own, against the fake emulator: the debug command as typed
// (through the command interpreter), what it takes for an answer, and that nothing of the
// emulator's process group outlives the connection, however it ends (Stop, no answer in time,
// the client's destruction without an event loop), even a child of the emulator that ignores
// SIGTERM.
#include "support/fixtures.h"
#include "core/debugemulator.h"
#include "emulator/mcpclient.h"

#include <QDeadlineTimer>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {
// The variables the tests set for the fake; cleanup unsets each one, so a fault chosen by one test
// never reaches the next.
const char *const fakeVariables[] = {"FAKE_GEARGRAFX_FAULT", "FAKE_GEARGRAFX_ON", "FAKE_GEARGRAFX_CHILD",
                                     "GG_BIN"};

// The fake's script with --mcp-stdio, as the command that start() takes.
QStringList fakeEmulator()
{
    return {fixture(QStringLiteral("../support/fake_geargrafx.py")), QStringLiteral("--mcp-stdio")};
}

// Ended: no such process, or a zombie that only waits for whoever reaps orphans.
bool processGone(qint64 pid)
{
    // Linux only: each live or zombie process has a /proc/<pid>/stat.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state letter sits two past the last ')', because the name in parentheses may itself hold
    // blanks or ')'; for "1234 (python3) Z 1" the ')' is at 13, so the letter at 15 is "Z".
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

bool allGone(const QList<qint64> &pids)
{
    // True for an empty list, so a test must check the pids it got before relying on this.
    return std::all_of(pids.begin(), pids.end(), processGone);
}
} // namespace

class TestMcpClient : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before, and cleanup after, each row of each test function.
    void init();
    void cleanup();
    void debugCommandAsTyped_data();
    void debugCommandAsTyped();
    void requestsOfTheEmulatorAreNoAnswers();
    void imageAnswers_data();
    void imageAnswers();
    void nothingOfTheEmulatorOutlivesTheConnection_data();
    void nothingOfTheEmulatorOutlivesTheConnection();

private:
    // The emulator's pid and its child's, once it has written them.
    QList<qint64> fakePids();
    // The fake writes here, since init hands this path over as FAKE_GEARGRAFX_LOG.
    QString log() const { return m_dir->filePath(QStringLiteral("received.log")); }

    // A new folder for each row, so one row's log is never read by the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<McpClient> m_client;
    // What cleanup kills, filled only by fakePids.
    QList<qint64> m_pids;
    // HOME as it was before the row, since debugCommandAsTyped points HOME at the temporary
    // folder.
    QByteArray m_home;
};

void TestMcpClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("FAKE_GEARGRAFX_LOG", QFile::encodeName(log()));
    m_home = qgetenv("HOME");
    m_client = std::make_unique<McpClient>();
    m_pids.clear();
}

void TestMcpClient::cleanup()
{
    // The client goes first, then SIGKILL for whatever pids were seen; the folder is removed only
    // after both.
    m_client.reset();
    // A failed test leaves nothing running.
    for (qint64 pid : std::as_const(m_pids))
        ::kill(pid_t(pid), SIGKILL);
    for (const char *name : fakeVariables)
        qunsetenv(name);
    qputenv("HOME", m_home);
    m_dir.reset();
}

// Waits for the log's first line within QTRY's default timeout; an empty list when it never comes
// whole or does not start with "pid".
QList<qint64> TestMcpClient::fakePids()
{
    // Its first line, "pid <own> <child>", once written whole.
    const auto firstLine = [this] {
        QFile file(log());
        const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
        // A line without its '\n' is still being written and counts as nothing, so a half-written
        // pid is never read.
        return line.endsWith('\n') ? line.trimmed().split(' ') : QList<QByteArray>();
    };
    // QTRY_COMPARE returns on failure, which only a void function allows; inside the lambda, a
    // timeout ends just the lambda, and the checks below then yield the empty list.
    [&] { QTRY_COMPARE(firstLine().size(), 3); }();
    const QList<QByteArray> words = firstLine();
    m_pids.clear();
    if (words.value(0) == "pid")
        m_pids = {words.value(1).toLongLong(), words.value(2).toLongLong()};
    return m_pids;
}

void TestMcpClient::debugCommandAsTyped_data()
{
    // <dir> is a folder holding bin/geargrafx and "my apps/geargrafx", both the fake; it is also
    // $HOME, and $GG_BIN is its bin.
    QTest::addColumn<QString>("command");
    // A piece of the failed signal's text, or empty when the emulator must answer.
    QTest::addColumn<QString>("said");
    QTest::newRow("~ for the home folder") << "~/bin/geargrafx" << QString();
    QTest::newRow("a variable") << "$GG_BIN/geargrafx -f" << QString();
    QTest::newRow("a variable in braces and double quotes") << "\"${GG_BIN}\"/geargrafx" << QString();
    QTest::newRow("a quoted folder with a blank") << "'<dir>/my apps/geargrafx'" << QString();
    // The shell cannot exec the program, so it exits with 127 and its complaint reaches the
    // failure message.
    QTest::newRow("a program that is not there") << "~/nowhere/geargrafx"
                                                 << "exit code 127); it said: /bin/sh: 1: exec: ";
}

void TestMcpClient::debugCommandAsTyped()
{
    QFETCH(QString, command);
    QFETCH(QString, said);
    const QString fake = fixture(QStringLiteral("../support/fake_geargrafx.py"));
    for (const QString &folder : {QStringLiteral("bin"), QStringLiteral("my apps")}) {
        QVERIFY(QDir(m_dir->path()).mkpath(folder));
        // Links to the fake, so each row's command reaches the same script by a different path.
        QVERIFY(QFile::link(fake, m_dir->filePath(folder + QStringLiteral("/geargrafx"))));
    }
    // Set before start, so the shell expands ~ and $GG_BIN to the folder just made.
    qputenv("HOME", QFile::encodeName(m_dir->path()));
    qputenv("GG_BIN", QFile::encodeName(m_dir->filePath(QStringLiteral("bin"))));
    ToolCommands tools;
    // The placeholder becomes the real path, which stays inside the row's single quotes together
    // with its blank.
    tools.EmuPath[2] = command.replace(QStringLiteral("<dir>"), m_dir->path());
    QCOMPARE(debugEmulatorIndex(tools), 2);

    QSignalSpy failed(m_client.get(), &McpClient::failed);
    m_client->start(debugEmulatorCommand(tools));
    QList<McpClient::Reply> replies;
    // Sent right after start, without waiting for the process to come up.
    m_client->request(QStringLiteral("initialize"), {{"protocolVersion", "2025-11-25"}},
                      [&replies](const McpClient::Reply &reply) { replies << reply; });
    if (!said.isEmpty()) {
        // On failure, failed fires exactly once and the request's callback never runs.
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY2(failed[0][0].toString().contains(said), qPrintable(failed[0][0].toString()));
        QVERIFY(replies.isEmpty());
        return;
    }
    QTRY_COMPARE(replies.size(), 1);
    QVERIFY2(replies[0].ok, qPrintable(replies[0].error));
    QCOMPARE(replies[0].result.value("serverInfo").toObject().value("name").toString(),
             QStringLiteral("geargrafx-mcp-server"));
    // The shell made way for the emulator, which leads the group.
    QCOMPARE(m_client->processId(), fakePids().value(0));
    QCOMPARE(failed.size(), 0);
}

void TestMcpClient::requestsOfTheEmulatorAreNoAnswers()
{
    // Makes the fake send a request of its own; the client must not take it for the answer to
    // load_media and must keep running.
    qputenv("FAKE_GEARGRAFX_FAULT", "request");
    m_client->start(fakeEmulator());
    QList<McpClient::ToolReply> replies;
    m_client->callTool(QStringLiteral("load_media"), {{"file_path", "game.pce"}},
                       [&replies](const McpClient::ToolReply &reply) { replies << reply; });
    QTRY_COMPARE(replies.size(), 1);
    QVERIFY2(replies[0].ok, qPrintable(replies[0].error));
    // The fake echoes the arguments back, so this shows the answer belongs to this call.
    QCOMPARE(replies[0].value.value("file_path").toString(), QStringLiteral("game.pce"));
    QVERIFY(m_client->isRunning());
}

void TestMcpClient::imageAnswers_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QJsonObject>("arguments");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QSize>("size"); // of the PNG; empty when it fails
    QTest::addColumn<QString>("error");
    QTest::newRow("a sprite's picture") << "get_sprite_image" << QJsonObject{{"sprite_index", 0}, {"vdc", 1}}
                                        << QByteArray() << QSize(32, 32) << QString();
    QTest::newRow("the screen") << "get_screenshot" << QJsonObject() << QByteArray() << QSize(256, 224) << QString();
    QTest::newRow("an error, as text") << "get_sprite_image" << QJsonObject{{"sprite_index", 64}} << QByteArray()
                                       << QSize() << "get_sprite_image: Invalid sprite index";
    QTest::newRow("text where an image was due") << "get_screenshot" << QJsonObject() << QByteArray("badjson")
                                                 << QSize() << "get_screenshot: not json";
    QTest::newRow("an image that is not base64") << "get_screenshot" << QJsonObject() << QByteArray("badimage")
                                                 << QSize() << "get_screenshot: an image that is not base64";
    QTest::newRow("a JSON-RPC error") << "get_screenshot" << QJsonObject() << QByteArray("error") << QSize()
                                      << "Internal error: broken (error -32603)";
}

void TestMcpClient::imageAnswers()
{
    QFETCH(QString, tool);
    QFETCH(QJsonObject, arguments);
    QFETCH(QByteArray, fault);
    QFETCH(QSize, size);
    // Empty for the rows that must succeed, so the fake then answers normally.
    qputenv("FAKE_GEARGRAFX_FAULT", fault);
    qputenv("FAKE_GEARGRAFX_ON", tool.toLatin1());
    m_client->start(fakeEmulator());
    // Waits for the pids, so cleanup can kill the fake whatever the outcome.
    fakePids();
    QList<McpClient::ImageReply> replies;
    m_client->callImageTool(tool, arguments, [&replies](const McpClient::ImageReply &reply) { replies << reply; });
    QTRY_COMPARE(replies.size(), 1);
    // QTEST compares against the row's "error" column.
    QTEST(replies[0].error, "error");
    // A reply is ok exactly when the row expects a picture.
    QCOMPARE(replies[0].ok, size.isValid());
    if (!size.isValid())
        return;
    // The PNG's signature, then its header chunk: width and height.
    const QByteArray png = replies[0].bytes;
    // More than 24 bytes, so the width at 16 and the height at 20 can both be read.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n") && png.size() > 24);
    // After the 8-byte signature come the chunk's 4-byte length and 4-byte type; for the screen,
    // bytes 16 to 19 are 00 00 01 00, which gives 256.
    QCOMPARE(QSize(qFromBigEndian<qint32>(png.constData() + 16), qFromBigEndian<qint32>(png.constData() + 20)), size);
}

void TestMcpClient::nothingOfTheEmulatorOutlivesTheConnection_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QByteArray>("child");
    // Two kinds of child times three endings makes six rows.
    for (const char *child : {"", "ignore-term"}) {
        const char *how = *child ? "its child ignores SIGTERM" : "all obey SIGTERM";
        for (const char *ending : {"stop", "no answer in time", "destruction"})
            QTest::addRow("%s, %s", ending, how) << QString::fromLatin1(ending) << QByteArray(child);
    }
}

void TestMcpClient::nothingOfTheEmulatorOutlivesTheConnection()
{
    QFETCH(QString, ending);
    QFETCH(QByteArray, child);
    qputenv("FAKE_GEARGRAFX_CHILD", child);
    // The fake never answers, so the 300 ms timeout below is what ends the "no answer in time"
    // rows.
    qputenv("FAKE_GEARGRAFX_FAULT", "silent");
    QSignalSpy failed(m_client.get(), &McpClient::failed);
    m_client->setAnswerTimeout(300);
    m_client->start(fakeEmulator());
    const QList<qint64> pids = fakePids();
    // The emulator and its child; allGone would pass at once on an empty list.
    QCOMPARE(pids.size(), 2);
    // This callback must never run, since the fake stays silent.
    m_client->callTool(QStringLiteral("load_media"), {{"file_path", "game.pce"}}, [](const McpClient::ToolReply &) {
        QFAIL("a silent emulator answered");
    });

    if (ending == "destruction") {
        m_client.reset();
        // No event loop runs after a quit: the destruction alone must end them.
        const QDeadlineTimer deadline(5000);
        // Polled with sleeps rather than QTRY, so no event loop helps; the deadline is 5 s.
        while (!allGone(pids) && !deadline.hasExpired())
            QThread::msleep(10); // between two looks
        QVERIFY(allGone(pids));
        return;
    }
    if (ending == "stop") {
        m_client->stop();
        // A stop asked for is no failure.
        QCOMPARE(failed.size(), 0);
    } else {
        // No answer within 300 ms makes the client report a failure once and end the process
        // group.
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY2(failed[0][0].toString().contains("stopped answering"), qPrintable(failed[0][0].toString()));
    }
    QVERIFY(!m_client->isRunning());
    // Even a child that ignores SIGTERM must be gone within QTRY's default wait.
    QTRY_VERIFY(allGone(pids));
}

QTEST_GUILESS_MAIN(TestMcpClient)
#include "test_mcpclient.moc"
