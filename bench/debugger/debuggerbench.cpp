// The debugger's own cost, in process, against the fake emulator of the tests (a separate
// process that answers at once): from a resume to the next stop with 50 watches, the call stack
// and the registers shown, Ostrel's processor time (the emulator's answers are another process's
// time); and while the game runs with those 50 watches in view, Ostrel's share of one core.
//   ostrel-bench-debugger SOURCE_DIR [STOPS]   prints key=value lines
#include "debug/callstackdock.h"
#include "debug/programdata.h"
#include "debug/registersdock.h"
#include "debug/watchdock.h"
#include "emulator/debugsession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until the condition holds; false after the deadline. The condition is
// looked at every 5 ms by a timer, so that the waiting itself costs next to no processor time.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return condition();
}

// Fifty watches of every kind the program has: scalars, elements, members, a pointer followed.
QStringList fiftyWatches()
{
    QStringList watches{"score", "frame", "message", "ships", "current", "hiscore", "delta", "current->x",
                        "current->speed", "$2098:2", "zp:$10"};
    for (int ship = 0; ship < 4; ++ship) {
        for (const char *member : {"x", "y", "speed", "name"})
            watches << QStringLiteral("ships[%1].%2").arg(ship).arg(QLatin1String(member));
    }
    for (int i = 0; watches.size() < 50; ++i)
        watches << QStringLiteral("message[%1]").arg(i % 10);
    return watches;
}

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2)
        fail("usage: ostrel-bench-debugger SOURCE_DIR [STOPS]");
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const int stops = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    QTemporaryDir dir;
    for (const char *name : {"watch.c", "watch.s", "watch.sym"}) {
        if (!QFile::copy(source.filePath(QStringLiteral("tests/fixtures/watch/") + name), dir.filePath(name)))
            fail("the watch fixture is missing");
    }
    QFile image(dir.filePath("watch.pce"));
    if (!image.open(QIODevice::WriteOnly) || image.write(QByteArray(0x4000, '\xea')) != 0x4000)
        fail("cannot write the image");
    image.close();
    qputenv("FAKE_GEARGRAFX_POLLS", "0");

    DebugSession session;
    ProgramData data(&session);
    WatchDock watch(data);
    CallStackDock callStack;
    RegistersDock registers;
    for (QWidget *dock : std::initializer_list<QWidget *>{&watch, &callStack, &registers})
        dock->show();
    watch.setExpressions(fiftyWatches());
    int shown = 0;
    QObject::connect(&session, &DebugSession::paused, [&](const SourcePlace &, const CpuRegisters &cpu) {
        registers.showRegisters(cpu);
        session.readCallStack([&](const QList<CallFrame> &frames) {
            callStack.showFrames(frames);
            ++shown;
        });
    });
    const QString line = dir.filePath("watch.c");
    session.setBreakpointSource([line] { return DebugSession::Breakpoints{{line, {36}}}; });
    if (!session.start({source.filePath(QStringLiteral("tests/support/fake_geargrafx.py")), QStringLiteral("--mcp-stdio")},
                       image.fileName(), SymbolFiles::read(dir.filePath("watch.sym")))
        || !waitFor([&] { return shown == 1; }))
        fail("the first stop never came");

    std::vector<double> ownTimes;
    std::vector<double> wallTimes;
    for (int stop = 0; stop < stops; ++stop) {
        const int before = shown;
        const double cpu = processMilliseconds();
        QElapsedTimer wall;
        wall.start();
        session.resume();
        if (!waitFor([&] { return shown > before; }))
            fail("a stop never came");
        ownTimes.push_back(processMilliseconds() - cpu);
        wallTimes.push_back(double(wall.nsecsElapsed()) / 1e6);
    }
    std::sort(ownTimes.begin(), ownTimes.end());
    std::sort(wallTimes.begin(), wallTimes.end());
    if (watch.tree()->findItems(QStringLiteral("score"), Qt::MatchExactly).value(0)->text(1) == QStringLiteral("not read yet"))
        fail("the watches were not shown");

    // Running with the watches in view: no breakpoint stops the game any more.
    session.setBreakpointSource({});
    session.updateBreakpoints();
    session.resume();
    if (!waitFor([&] { return session.state() == DebugSession::State::Running; }))
        fail("the game did not run");
    const double cpu = processMilliseconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop running;
    QTimer::singleShot(3000, &running, &QEventLoop::quit);
    running.exec();
    const double share = 100.0 * (processMilliseconds() - cpu) / double(wall.elapsed());
    session.stop();

    std::printf("stop_own_ms=%.3f\nstop_wall_ms=%.3f\nrunning_core_percent=%.3f\nwatches=%d\n",
                ownTimes[ownTimes.size() / 2], wallTimes[wallTimes.size() / 2], share, int(fiftyWatches().size()));
    return 0;
}
