// The debug session against a fake emulator that speaks the same JSON-RPC on stdio: what it is
// sent and when, where a stop lands in the source, and every fault of the emulator ending the
// session with a message, the emulator and its process group gone, nothing left waiting.
#include "support/fixtures.h"
#include "emulator/debugsession.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
// The variables that steer the fake's faults and contents. cleanup() unsets each of them, so a
// variable set for one row never reaches the next; the log variable is set afresh by init()
// instead.
const char *const faultVariables[] = {"FAKE_GEARGRAFX_FAULT", "FAKE_GEARGRAFX_ON", "FAKE_GEARGRAFX_VERSION",
                                      "FAKE_GEARGRAFX_POLLS", "FAKE_GEARGRAFX_RAM", "FAKE_GEARGRAFX_STACK",
                                      "FAKE_GEARGRAFX_SGX"};

// The fake script is found through the fixture path and run with the same stdio flag the session
// passes.
QStringList fakeEmulator()
{
    return {fixture(QStringLiteral("../support/fake_geargrafx.py")), QStringLiteral("--mcp-stdio")};
}

// Ended: no such process, or a zombie that only waits for whoever reaps orphans.
bool processGone(qint64 pid)
{
    // A pid of 0 or below is never counted as gone, since kill() with such a value addresses a
    // process group rather than one process.
    if (pid <= 0)
        return false;
    // Signal 0 only checks that the pid can be signalled; any failure counts as gone.
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    // If the stat file cannot be opened, the process vanished between the two checks.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state field follows the ") " that closes the command name. lastIndexOf is used because
    // the name itself may hold a ')'. In "123 (python3) Z ..." the byte taken is "Z".
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}
} // namespace

class TestDebugSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void breakpointsAfterTheLoad_data();
    void breakpointsAfterTheLoad();
    void pauseShowsTheLineOfThePc_data();
    void pauseShowsTheLineOfThePc();
    void stepsContinueAndStop();
    void runToALine();
    void runToAnotherLineWhileRunning();
    void oneCommandAtATime();
    void breakpointsChangedDuringTheSession();
    void cdProgramBreakpointsByLogicalAddress();
    void memoryAtAPauseAndWritten_data();
    void memoryAtAPauseAndWritten();
    void dataBreakpoints();
    void callStack();
    void sprites_data();
    void sprites();
    void spritesAfterAResumeAreDropped();
    void faults_data();
    void faults();
    void unusableSymbolFiles_data();
    void unusableSymbolFiles();

private:
    // Starts a session on the tutorial image with the given breakpoints of tutorial1.c.
    void start(const QList<int> &lines);
    // The messages the fake received, as JSON objects (its first line, the pids, left out).
    QList<QJsonObject> received() const;
    // Turns each tools/call into one string, such as "set_breakpoint rom 2B5D execute" or
    // "set_breakpoint_range wram 0098-0099 write"; other messages appear under their method name.
    QStringList toolsCalled() const;
    // Gives the two pids from the first line of the log, or none if the log is missing or that
    // line has another shape.
    QList<qint64> fakePids() const;
    // The messages for the Output pane that contain the text.
    int messagesSaying(const QString &text) const;
    // Line breakpoints are keyed by this path of the copied source, and a stop is expected to name
    // it.
    QString source() const { return m_dir->filePath("tutorial1.c"); }

    // Holds the copied fixtures, the written image and the fake's log. It is new for each row, so
    // received() only ever sees this row's messages.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DebugSession> m_session;
    // The spies are made in init() right after the session, so they record every signal from
    // start() on.
    std::unique_ptr<QSignalSpy> m_ended;
    std::unique_ptr<QSignalSpy> m_paused;
    std::unique_ptr<QSignalSpy> m_messages;
    // The session reads these through the lambdas set in init(). A test changes them and then
    // calls updateBreakpoints() or reload().
    DebugSession::Breakpoints m_breakpoints;
    QList<DebugSession::DataBreakpoint> m_dataBreakpoints;
};

void TestDebugSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each row gets its own copies, so a test that rewrites the symbol file leaves the fixture
    // alone.
    for (const char *name : {"tutorial1.sym", "tutorial1.c"})
        QVERIFY(QFile::copy(fixture(QStringLiteral("pce-toolchain/") + name), m_dir->filePath(name)));
    QFile image(m_dir->filePath("tutorial1.pce"));
    // Writes an image of 0x4000 bytes of one repeated value; the tests check only that its path
    // reaches load_media.
    QVERIFY(image.open(QIODevice::WriteOnly) && image.write(QByteArray(0x4000, '\xea')) == 0x4000);
    // The fake writes every message it receives to this file, with its pids on the first line;
    // received(), toolsCalled() and fakePids() all read it.
    qputenv("FAKE_GEARGRAFX_LOG", QFile::encodeName(m_dir->filePath("received.log")));
    m_session = std::make_unique<DebugSession>();
    // A 1.5 s answer timeout is what the "no answer" rows expect to read in the message, and it
    // keeps faults() under its 4 s bound.
    m_session->setAnswerTimeout(1500);
    m_session->setBreakpointSource([this] { return m_breakpoints; });
    m_session->setDataBreakpointSource([this] { return m_dataBreakpoints; });
    m_ended = std::make_unique<QSignalSpy>(m_session.get(), &DebugSession::ended);
    m_paused = std::make_unique<QSignalSpy>(m_session.get(), &DebugSession::paused);
    m_messages = std::make_unique<QSignalSpy>(m_session.get(), &DebugSession::message);
    // The test object lives for the whole run, so the breakpoint lists from the last row must be
    // emptied here.
    m_breakpoints.clear();
    m_dataBreakpoints.clear();
}

void TestDebugSession::cleanup()
{
    // The pids are read while the log still exists, before the session or the directory goes.
    const QList<qint64> pids = fakePids();
    // The spies watch the session, so they are destroyed before it.
    m_messages.reset();
    m_paused.reset();
    m_ended.reset();
    // Destroying the session must take the emulator down with it; the loop below waits until both
    // pids are gone.
    m_session.reset();
    // Whatever happened, nothing of the emulator outlives the session.
    for (qint64 pid : pids)
        QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    for (const char *name : faultVariables)
        qunsetenv(name);
    // The directory goes last, once nothing needs the log any more.
    m_dir.reset();
}

void TestDebugSession::start(const QList<int> &lines)
{
    // An empty list adds no entry for the source at all.
    if (!lines.isEmpty())
        m_breakpoints.insert(source(), lines);
    QVERIFY(m_session->start(fakeEmulator(), m_dir->filePath("tutorial1.pce"),
                             SymbolFiles::read(m_dir->filePath("tutorial1.sym"))));
    // start() returns at once in Starting; the load and everything after it happen as the fake
    // answers.
    QCOMPARE(m_session->state(), DebugSession::State::Starting);
}

QList<QJsonObject> TestDebugSession::received() const
{
    QList<QJsonObject> messages;
    QFile log(m_dir->filePath("received.log"));
    if (!log.open(QIODevice::ReadOnly))
        return messages;
    // Each line is one JSON message. The "pid" line and the empty text after the final newline
    // parse to no object and are skipped.
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            messages << document.object();
    }
    return messages;
}

QStringList TestDebugSession::toolsCalled() const
{
    QStringList calls;
    for (const QJsonObject &message : received()) {
        const QString method = message.value("method").toString();
        if (method != "tools/call") {
            calls << method;
            continue;
        }
        const QJsonObject params = message.value("params").toObject();
        QString call = params.value("name").toString();
        const QJsonObject arguments = params.value("arguments").toObject();
        // For a call with an address, the memory area and address are appended.
        if (arguments.contains("address"))
            call += QStringLiteral(" %1 %2").arg(arguments.value("memory_area").toString(),
                                                 arguments.value("address").toString());
        if (arguments.contains("start_address"))
            call += QStringLiteral(" %1 %2").arg(arguments.value("memory_area").toString(),
                                                 arguments.value("start_address").toString());
        // A range's end is joined with a dash, as in "0098-0099".
        if (arguments.contains("end_address"))
            call += "-" + arguments.value("end_address").toString();
        for (const char *access : {"read", "write"}) {
            if (arguments.value(access).toBool())
                call += QLatin1Char(' ') + QLatin1String(access);
        }
        if (arguments.contains("execute"))
            call += arguments.value("execute").toBool() ? QStringLiteral(" execute") : QStringLiteral(" no-execute");
        if (call != "debug_get_status") // polls come as often as time allows
            calls << call;
    }
    return calls;
}

// With no directory the path is empty, the open fails, and no pids are returned.
QList<qint64> TestDebugSession::fakePids() const
{
    QList<qint64> pids;
    QFile log(m_dir ? m_dir->filePath("received.log") : QString());
    if (log.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> words = log.readLine().trimmed().split(' ');
        // Only a first line of the exact form "pid <a> <b>" counts, and both numbers are kept.
        if (words.size() == 3 && words[0] == "pid")
            pids << words[1].toLongLong() << words[2].toLongLong();
    }
    return pids;
}

// Counts each Output message that contains the text once, however often the text occurs in it.
int TestDebugSession::messagesSaying(const QString &text) const
{
    int count = 0;
    for (const QList<QVariant> &arguments : *m_messages)
        count += arguments.at(0).toString().contains(text) ? 1 : 0;
    return count;
}

// sent is the expected set of set_breakpoint calls, in sorted order; outsideCode is how many
// "outside any code" messages there should be.
void TestDebugSession::breakpointsAfterTheLoad_data()
{
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("outsideCode");
    QTest::newRow("none") << QList<int>() << QStringList() << 0;
    QTest::newRow("line 6: bank 1 by its ROM offset") << QList<int>{6} << QStringList{"set_breakpoint rom 2B5D execute"} << 0;
    QTest::newRow("main(): moved to the brace, the stub in bank 0")
        << QList<int>{3} << QStringList{"set_breakpoint rom 1FB3 execute"} << 0;
    QTest::newRow("two lines, and one past the code")
        << QList<int>{5, 9, 40} << QStringList{"set_breakpoint rom 2B48 execute", "set_breakpoint rom 2B6D execute"} << 1;
    QTest::newRow("two lines with the same code") << QList<int>{2, 3} << QStringList{"set_breakpoint rom 1FB3 execute"} << 0;
}

void TestDebugSession::breakpointsAfterTheLoad()
{
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, sent);
    QFETCH(int, outsideCode);
    // A large poll count keeps the fake reporting that it runs, so Running is reached and held.
    qputenv("FAKE_GEARGRAFX_POLLS", "1000000"); // keeps running
    start(lines);
    QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
    QStringList calls = toolsCalled();
    // The memory as the game starts, then the breakpoints, before it runs.
    QCOMPARE(calls.mid(0, 5), (QStringList{"initialize", "notifications/initialized", "load_media",
                                           "list_memory_areas", "read_memory"}));
    QCOMPARE(received().at(2).value("params").toObject().value("arguments").toObject().value("file_path").toString(),
             m_dir->filePath("tutorial1.pce"));
    QCOMPARE(received().at(0).value("params").toObject().value("protocolVersion").toString(), QStringLiteral("2025-11-25"));
    // The breakpoints follow the five startup calls. They are sorted because their order among
    // themselves is not checked.
    QStringList breakpoints = calls.mid(5, sent.size());
    breakpoints.sort();
    QCOMPARE(breakpoints, sent);
    // The continue must come straight after the last breakpoint, so the game never runs before
    // every breakpoint is in place.
    QCOMPARE(calls.value(5 + sent.size()), QStringLiteral("debug_continue"));
    QCOMPARE(messagesSaying(QStringLiteral("outside any code")), outsideCode);
    // The library sources named in the symbol file are not beside the copy.
    QCOMPARE(messagesSaying(QStringLiteral("names source files that are gone: ")), 1);
    // stop() is synchronous: the state is Idle at once, and ended carries an empty text, meaning
    // no error.
    m_session->stop();
    QCOMPARE(m_session->state(), DebugSession::State::Idle);
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_ended->at(0).at(0).toString(), QString());
}

void TestDebugSession::pauseShowsTheLineOfThePc_data()
{
    QTest::addColumn<int>("breakpoint");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("pc");
    QTest::addColumn<int>("bank");
    QTest::newRow("a call in bank 1") << 8 << 8 << 0xcb69 << 1;
    QTest::newRow("the stub in bank 0") << 4 << 4 << 0xffb3 << 0;
}

// The paused signal carries the source place first and the registers second.
void TestDebugSession::pauseShowsTheLineOfThePc()
{
    QFETCH(int, breakpoint);
    QFETCH(int, line);
    QFETCH(int, pc);
    QFETCH(int, bank);
    start({breakpoint});
    QTRY_COMPARE(m_paused->size(), 1);
    QCOMPARE(m_session->state(), DebugSession::State::Paused);
    const SourcePlace place = m_paused->at(0).at(0).value<SourcePlace>();
    QCOMPARE(place.fileName, source());
    QCOMPARE(place.line, line);
    const CpuRegisters registers = m_paused->at(0).at(1).value<CpuRegisters>();
    QCOMPARE(registers.pc, pc);
    QCOMPARE(registers.pcBank(), bank);
    // The registers, then the work RAM, both in before the pause is told.
    QCOMPARE(toolsCalled().mid(toolsCalled().size() - 2), (QStringList{"get_huc6280_status", "read_memory"}));
}

void TestDebugSession::stepsContinueAndStop()
{
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    // The pids are taken now, while the emulator runs, so they can be checked after stop().
    const QList<qint64> pids = fakePids();
    QCOMPARE(pids.size(), 2);

    m_session->stepInto();
    QTRY_COMPARE(m_paused->size(), 2);
    m_session->stepOut();
    QTRY_COMPARE(m_paused->size(), 3);
    QStringList calls = toolsCalled();
    QVERIFY(calls.contains("debug_step_into") && calls.contains("debug_step_out"));

    // The PC went on by the fake's instruction steps, still inside line 6: a source step runs
    // to line 7 through a breakpoint of its own, taken away at the stop.
    QCOMPARE(m_paused->at(2).at(0).value<SourcePlace>().line, 6);
    m_session->stepOver();
    QTRY_COMPARE(m_paused->size(), 4);
    QCOMPARE(m_paused->at(3).at(0).value<SourcePlace>().line, 7);
    calls = toolsCalled();
    // The step over sets its own breakpoint at 2B65 and continues straight after it. The removal
    // is waited for, since it may arrive after the pause is reported.
    const int temporary = int(calls.lastIndexOf("set_breakpoint rom 2B65 execute"));
    QVERIFY(temporary > 0);
    QCOMPARE(calls.value(temporary + 1), QStringLiteral("debug_continue"));
    QTRY_VERIFY(toolsCalled().contains("remove_breakpoint rom 2B65"));

    m_session->resume();
    QTRY_COMPARE(m_paused->size(), 5); // the user's breakpoint, the one left
    QCOMPARE(m_paused->at(4).at(0).value<SourcePlace>().line, 6);

    m_session->stop();
    QCOMPARE(m_ended->size(), 1);
    for (qint64 pid : pids)
        QTRY_VERIFY(processGone(pid));
}

void TestDebugSession::runToALine()
{
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    m_session->runToLine(source(), 9);
    QTRY_COMPARE(m_paused->size(), 2);
    QCOMPARE(m_paused->at(1).at(0).value<SourcePlace>().line, 9);
    // A line with no code after it goes nowhere and says so.
    m_session->runToLine(source(), 30);
    // A line past any code sends nothing, and the session stays paused.
    QCOMPARE(m_session->state(), DebugSession::State::Paused);
    QCOMPARE(messagesSaying(QStringLiteral("Line 30 of %1 is past any code").arg(source())), 1);
}

// The first place is no longer wanted: the game must not stop there later.
void TestDebugSession::runToAnotherLineWhileRunning()
{
    qputenv("FAKE_GEARGRAFX_POLLS", "1000000"); // keeps running
    start({});
    QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
    m_session->runToLine(source(), 9);
    m_session->runToLine(source(), 7);
    // Waiting for the second target's breakpoint means the change of target has been handled.
    QTRY_VERIFY(toolsCalled().contains("set_breakpoint rom 2B65 execute"));
    const QStringList calls = toolsCalled();
    const qsizetype first = calls.indexOf("set_breakpoint rom 2B6D execute");
    QVERIFY(first >= 0);
    // The first target's breakpoint at 2B6D must have been removed after it was set.
    QVERIFY2(calls.indexOf("remove_breakpoint rom 2B6D") > first, qPrintable(calls.join(", ")));

    // Where the user has a breakpoint of their own, it stays when the run moves on.
    m_breakpoints.insert(source(), {9});
    m_session->updateBreakpoints();
    m_session->runToLine(source(), 9);
    m_session->runToLine(source(), 7);
    QTRY_COMPARE(toolsCalled().count("set_breakpoint rom 2B65 execute"), 2);
    QCOMPARE(toolsCalled().count("remove_breakpoint rom 2B6D"), 1);
}

// A step asked for before the emulator answered the continue would run the game on past where
// the user wanted it.
void TestDebugSession::oneCommandAtATime()
{
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    m_session->resume();
    m_session->stepInto();
    m_session->stepOver();
    QTRY_COMPARE(m_paused->size(), 2);
    const QStringList calls = toolsCalled();
    // Besides the two continues, neither the step into nor the step over issued during the resume
    // may reach the fake.
    QCOMPARE(calls.count("debug_continue"), 2); // the start's, and the resume's
    QVERIFY2(!calls.contains("debug_step_into") && !calls.contains("set_breakpoint rom 2B65 execute"),
             qPrintable(calls.join(", ")));
}

void TestDebugSession::breakpointsChangedDuringTheSession()
{
    qputenv("FAKE_GEARGRAFX_POLLS", "1000000");
    start({6});
    QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
    m_breakpoints[source()] = {9};
    m_session->updateBreakpoints();
    QTRY_VERIFY(toolsCalled().contains("remove_breakpoint rom 2B5D"));
    QTRY_VERIFY(toolsCalled().contains("set_breakpoint rom 2B6D execute"));
    // A rebuild loads the image again, and loading clears the emulator's breakpoints.
    m_session->reload(SymbolFiles::read(m_dir->filePath("tutorial1.sym")));
    // After the reload, 2B6D is sent a second time, alongside a second load_media.
    QTRY_COMPARE(toolsCalled().count("set_breakpoint rom 2B6D execute"), 2);
    QCOMPARE(toolsCalled().count("load_media"), 2);
}

void TestDebugSession::cdProgramBreakpointsByLogicalAddress()
{
    // A CD program runs from RAM banks ($80 on), which have no offset in an image.
    QFile symbols(m_dir->filePath("tutorial1.sym"));
    QVERIFY(symbols.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The only line in this symbol file is in bank $82, so the breakpoint must be sent as a CPU
    // address rather than a ROM offset.
    QVERIFY(symbols.write("[information]\nversion 1\n[source-files]\n0001 \"tutorial1.c\"\n"
                          "[bank-to-source]\n82:4a10 80000004 0001:00000006:01\n") > 0);
    symbols.close();
    qputenv("FAKE_GEARGRAFX_POLLS", "1000000");
    start({6});
    QTRY_COMPARE(m_session->state(), DebugSession::State::Running);
    QVERIFY(toolsCalled().contains("set_breakpoint cpu_addr 4A10 execute"));
}

void TestDebugSession::memoryAtAPauseAndWritten_data()
{
    QTest::addColumn<bool>("superGrafx");
    QTest::addColumn<int>("workRamBytes");
    QTest::newRow("PC Engine") << false << 0x2000;
    QTest::newRow("SuperGrafx") << true << 0x8000;
}

// The work RAM is in when the pause is told, a write shows in the next read, and an area of
// words (VRAM) is read from a byte offset.
void TestDebugSession::memoryAtAPauseAndWritten()
{
    QFETCH(bool, superGrafx);
    QFETCH(int, workRamBytes);
    if (superGrafx)
        qputenv("FAKE_GEARGRAFX_SGX", "1");
    // Seeds the fake's work RAM; the checks below expect 2A 01 at 0x98 and C3 at 0x7FF.
    qputenv("FAKE_GEARGRAFX_RAM", "98:2A 01;7FF:C3");
    QSignalSpy reads(m_session.get(), &DebugSession::workRamRead);
    QByteArray atPause;
    // The copy is taken inside the paused handler, which shows the work RAM was read before the
    // pause was reported.
    connect(m_session.get(), &DebugSession::paused, this, [&] { atPause = m_session->workRam(); });
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    QCOMPARE(atPause.size(), workRamBytes);
    QCOMPARE(atPause.mid(0x98, 2), QByteArray("\x2a\x01"));
    QCOMPARE(atPause.at(0x7ff), '\xc3');

    const auto areas = m_session->memoryAreas();
    const auto vram = std::find_if(areas.cbegin(), areas.cend(), [](const auto &area) { return area.name == "VRAM"; });
    QVERIFY(vram != areas.cend());
    QCOMPARE(vram->unitSize, 2);
    const auto wram = std::find_if(areas.cbegin(), areas.cend(), [](const auto &area) { return area.name == "WRAM"; });
    QVERIFY(wram != areas.cend());

    // The reads from the pause are cleared so that only the reread after the write is counted.
    reads.clear();
    m_session->writeMemory(wram->id, 0x98, QByteArray("\x07\x00", 2));
    QTRY_COMPARE(reads.size(), 1);
    QCOMPARE(m_session->workRam().mid(0x98, 2), QByteArray("\x07\x00", 2));
    // previousWorkRam() keeps the values from before the write.
    QCOMPARE(m_session->previousWorkRam().mid(0x98, 2), QByteArray("\x2a\x01"));

    // VRAM has 2-byte units, so the even offset 4 is accepted.
    m_session->writeMemory(vram->id, 4, QByteArray("\x11\x22\x33\x44"));
    m_session->writeMemory(vram->id, 3, QByteArray("\x55\x66")); // not on a word: not written
    QByteArray words;
    // Bytes 4–7 now hold 11 22 33 44, so reading 3 bytes from the odd offset 5 gives 22 33 44.
    m_session->readMemory(vram->id, 5, 3, [&](const QByteArray &bytes) { words = bytes; });
    QTRY_COMPARE(words, QByteArray("\x22\x33\x44"));
    QVERIFY(toolsCalled().contains("write_memory") );
    QCOMPARE(toolsCalled().count("write_memory"), 2);
}

// A data breakpoint is sent over its bytes of work RAM, again after a load; the stop says which
// variable changed; changing what it breaks on removes the old one before the new one is set.
void TestDebugSession::dataBreakpoints()
{
    qputenv("FAKE_GEARGRAFX_RAM", "98:2A 00");
    // Each entry gives a name, a work-RAM offset, a byte count and two flags. With the second flag
    // set, as here, a 2-byte entry goes out as a write range and a 1-byte entry as a single write
    // breakpoint.
    m_dataBreakpoints = {{"score", 0x98, 2, false, true}, {"lives", 0x9a, 1, false, true}};
    QSignalSpy hits(m_session.get(), &DebugSession::dataBreakpointHit);
    start({});
    QTRY_COMPARE(m_paused->size(), 1);
    QStringList calls = toolsCalled();
    QVERIFY2(calls.contains("set_breakpoint_range wram 0098-0099 write"), qPrintable(calls.join(", ")));
    QVERIFY(calls.contains("set_breakpoint wram 009A write"));
    QTRY_COMPARE(hits.size(), 1);
    QCOMPARE(hits.at(0).at(0).toStringList(), QStringList{"score"}); // the fake adds one to the first's byte
    QCOMPARE(hits.at(0).at(1).toBool(), true);

    // A stop at a line breakpoint is none of a data breakpoint's.
    m_dataBreakpoints = {{"score", 0x98, 2, true, false}};
    m_breakpoints.insert(source(), {9});
    m_session->updateBreakpoints();
    QTRY_VERIFY(toolsCalled().contains("set_breakpoint rom 2B6D execute"));
    calls = toolsCalled();
    const qsizetype removed = calls.indexOf("remove_breakpoint wram 0098-0099");
    QVERIFY2(removed > 0 && calls.indexOf("set_breakpoint_range wram 0098-0099 read") > removed,
             qPrintable(calls.join(", ")));
    QVERIFY(calls.contains("remove_breakpoint wram 009A"));
    m_session->resume();
    QTRY_COMPARE(m_paused->size(), 2);
    QCOMPARE(m_paused->at(1).at(0).value<SourcePlace>().line, 9);
    QCOMPARE(hits.size(), 1);

    m_session->reload(SymbolFiles::read(m_dir->filePath("tutorial1.sym")));
    // The reload clears the emulator's breakpoints, so the read range is sent a second time.
    QTRY_COMPARE(toolsCalled().count("set_breakpoint_range wram 0098-0099 read"), 2);
}

void TestDebugSession::callStack()
{
    // The stack the fake reports; from it the session builds two frames.
    qputenv("FAKE_GEARGRAFX_STACK", "$FFB3,$CB5D,$CB60,_main");
    start({8});
    QTRY_COMPARE(m_paused->size(), 1);
    QList<CallFrame> frames;
    m_session->readCallStack([&](const QList<CallFrame> &read) { frames = read; });
    QTRY_COMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).place.line, 8);
    QCOMPARE(frames.at(1).place.line, 6);
    QCOMPARE(frames.at(1).function, QStringLiteral("main"));
    QCOMPARE(frames.at(1).place.fileName, source());
}

void TestDebugSession::sprites_data()
{
    QTest::addColumn<bool>("superGrafx");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QRect>("first"); // sprite 0: x, y, width, height
    QTest::addColumn<QString>("error");
    QTest::newRow("PC Engine") << false << 1 << QRect(160, 179, 32, 32) << QString();
    QTest::newRow("SuperGrafx, its second chip") << true << 2 << QRect(80, 120, 32, 64) << QString();
    // A chip the console lacks gives the emulator's error text and an empty sprite list.
    QTest::newRow("a second chip the console has not") << false << 2 << QRect()
                                                       << "list_sprites: VDC 2 is not available on this system";
}

// At a stop, one request gives the list, every sprite's picture and the screen.
void TestDebugSession::sprites()
{
    QFETCH(bool, superGrafx);
    QFETCH(int, chip);
    QFETCH(QRect, first);
    if (superGrafx)
        qputenv("FAKE_GEARGRAFX_SGX", "1");
    // A request made before any stop must never be answered; the lambda fails the row if it runs.
    m_session->readSprites(chip, [](const DebugSession::Sprites &) { QFAIL("sprites read before a stop"); });
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    QList<DebugSession::Sprites> read;
    m_session->readSprites(chip, [&read](const DebugSession::Sprites &sprites) { read << sprites; });
    QTRY_COMPARE(read.size(), 1);
    QTEST(read[0].error, "error");
    QCOMPARE(read[0].chip, chip);
    if (!first.isValid()) {
        QVERIFY(read[0].sprites.isEmpty());
        return;
    }
    // A PC Engine chip has 64 sprites, each with a PNG picture, fetched with one get_sprite_image
    // call apiece.
    QCOMPARE(read[0].sprites.size(), 64);
    const HardwareSprite &sprite = read[0].sprites[0];
    QCOMPARE(QRect(sprite.x, sprite.y, sprite.width, sprite.height), first);
    QCOMPARE(read[0].pictures.size(), 64);
    for (const QByteArray &picture : read[0].pictures)
        QVERIFY(picture.startsWith("\x89PNG"));
    QVERIFY(read[0].screenshot.startsWith("\x89PNG"));
    QCOMPARE(toolsCalled().count("get_sprite_image"), 64);
}

void TestDebugSession::spritesAfterAResumeAreDropped()
{
    start({6});
    QTRY_COMPARE(m_paused->size(), 1);
    int delivered = 0;
    // The request is made and the game resumed straight after it.
    m_session->readSprites(1, [&delivered](const DebugSession::Sprites &) { ++delivered; });
    m_session->resume();
    QTRY_COMPARE(m_paused->size(), 2);
    // The screenshot request did reach the fake, yet nothing was delivered: a result that arrives
    // after a resume is dropped.
    QTRY_COMPARE(toolsCalled().count("get_screenshot"), 1);
    QCOMPARE(delivered, 0);
}

void TestDebugSession::faults_data()
{
    // fault is the kind of failure the fake acts out, on is the method it acts it out for, and
    // version is what it reports; ends says whether the session must end, and said is the text
    // expected in the message.
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("on");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("said");
    QTest::newRow("garbage") << QByteArray("garbage") << QByteArray("load_media") << QByteArray() << true
                             << "not JSON-RPC: Segmentation fault? no: this is not JSON";
    QTest::newRow("a JSON-RPC error") << QByteArray("error") << QByteArray("load_media") << QByteArray() << true
                                      << "Internal error: broken (error -32603)";
    QTest::newRow("isError") << QByteArray("iserror") << QByteArray("load_media") << QByteArray() << true
                             << "load_media: Failed to load media";
    QTest::newRow("no answer") << QByteArray("silent") << QByteArray("load_media") << QByteArray() << true
                               << "stopped answering: no answer to tools/call within 1.5 s";
    QTest::newRow("no answer while running") << QByteArray("silent") << QByteArray("debug_get_status") << QByteArray()
                                             << true << "stopped answering";
    QTest::newRow("a crash") << QByteArray("crash") << QByteArray("debug_continue") << QByteArray() << true
                             << "The emulator crashed";
    QTest::newRow("the window closed") << QByteArray("exit") << QByteArray("debug_get_status") << QByteArray() << true
                                       << "The emulator was closed";
    QTest::newRow("a text that is no JSON") << QByteArray("badjson") << QByteArray("debug_get_status") << QByteArray()
                                            << true << "debug_get_status: an answer that is not a JSON object: not json";
    QTest::newRow("too old") << QByteArray() << QByteArray() << QByteArray("1.7.7") << true
                             << "too old (version 1.7.7). Debugging needs Geargrafx 1.7.8 or later";
    // A refused breakpoint is only reported in Output; the session keeps running.
    QTest::newRow("a refused breakpoint") << QByteArray("iserror") << QByteArray("set_breakpoint") << QByteArray()
                                          << false << "set_breakpoint: Failed to load media";
}

void TestDebugSession::faults()
{
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, on);
    QFETCH(QByteArray, version);
    QFETCH(bool, ends);
    QFETCH(QString, said);
    qputenv("FAKE_GEARGRAFX_FAULT", fault);
    qputenv("FAKE_GEARGRAFX_ON", on);
    if (!version.isEmpty())
        qputenv("FAKE_GEARGRAFX_VERSION", version);
    // The clock checks that every ending fault takes less than 4 s, well past the 1.5 s answer
    // timeout.
    QElapsedTimer clock;
    clock.start();
    start({6});
    if (ends) {
        QTRY_COMPARE(m_ended->size(), 1);
        QVERIFY2(m_ended->at(0).at(0).toString().contains(said), qPrintable(m_ended->at(0).at(0).toString()));
        QCOMPARE(m_session->state(), DebugSession::State::Idle);
        QVERIFY(clock.elapsed() < 4000);
        // Even when the emulator fails, both of its pids must be gone.
        const QList<qint64> pids = fakePids();
        for (qint64 pid : pids)
            QTRY_VERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    } else {
        QTRY_COMPARE(messagesSaying(said), 1);
        QCOMPARE(m_ended->size(), 0);
        QVERIFY(m_session->isActive());
    }
}

void TestDebugSession::unusableSymbolFiles_data()
{
    QTest::addColumn<QByteArray>("symbols");
    QTest::addColumn<QString>("said");
    QTest::newRow("none") << QByteArray("<none>") << "There is no symbol file";
    QTest::newRow("an older format") << QByteArray("[symbols]\n00:e000 start\n") << "older assembler";
    QTest::newRow("not one") << QByteArray("MZ\x90\x00") << "not a debugger symbol file";
}

void TestDebugSession::unusableSymbolFiles()
{
    QFETCH(QByteArray, symbols);
    QFETCH(QString, said);
    const QString path = m_dir->filePath("tutorial1.sym");
    QVERIFY(QFile::remove(path));
    if (symbols != "<none>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(symbols) == symbols.size());
    }
    // A symbol file that cannot be used fails start() at once, with one message and the session
    // left Idle.
    QVERIFY(!m_session->start(fakeEmulator(), m_dir->filePath("tutorial1.pce"),
                              SymbolFiles::read(m_dir->filePath("tutorial1.sym"))));
    QCOMPARE(m_session->state(), DebugSession::State::Idle);
    QCOMPARE(m_messages->size(), 1);
    QVERIFY2(m_messages->at(0).at(0).toString().contains(said), qPrintable(m_messages->at(0).at(0).toString()));
    // With no log written, the fake was never started.
    QVERIFY(!QFile::exists(m_dir->filePath("received.log"))); // no emulator started
}

// No widget is used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDebugSession)
#include "test_debugsession.moc"
