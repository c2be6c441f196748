// The bench's one measuring signal, the same for every program: starts a program and watches it
// from the X server's side. A program counts as "answering" when its top-level window is mapped
// and its event loop has answered two window-manager pings (_NET_WM_PING) in a row: the first
// reply proves the loop runs, the second that it has gone round once more, so the events queued
// before it (the first expose, and with it the first paint) have been handled too.
//
//   ostrel-bench-probe [--settle] [--tool-run [--build]] [--timeout SECONDS] -- PROGRAM ARGS...
//   ostrel-bench-probe --wall -- PROGRAM ARGS...
//
// Prints key=value lines: answered_ms (exec to answering), unanswered_after_map_ms (from the window
// showing to answering); with --settle, responsive_ms (see waitUntilSettled), settled_ms (when the
// program stopped using the processor), worst_ping_ms (the longest wait for a reply meanwhile),
// rss_kb and hwm_kb from /proc; with --tool-run, run_ms, worst_ping_ms and run_hwm_kb (see
// runTool; --build starts the run with Ctrl+F9 instead of F9); with --wall, wall_ms of a program without a window.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

pid_t runningProgram = 0; // ended by fail() too

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "ostrel-bench-probe: %s\n", message.c_str());
    if (runningProgram > 0)
        kill(-runningProgram, SIGKILL);
    std::exit(3);
}

struct Options
{
    bool settle = false;
    bool toolRun = false;
    bool build = false; // the tool run is Build project, Ctrl+F9
    bool wall = false;
    double timeoutSeconds = 60;
    std::vector<char *> command; // null-terminated for execvp
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        if (option == "--settle")
            options.settle = true;
        else if (option == "--tool-run")
            options.toolRun = true;
        else if (option == "--build")
            options.build = true;
        else if (option == "--wall")
            options.wall = true;
        else if (option == "--timeout" && i + 1 < argc)
            options.timeoutSeconds = std::atof(argv[++i]);
        else
            fail("unknown option " + option);
    }
    for (++i; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty())
        fail("usage: ostrel-bench-probe [--settle] [--tool-run [--build]] [--wall] [--timeout S] -- PROGRAM ARGS...");
    options.command.push_back(nullptr);
    return options;
}

// The program runs in a process group of its own, so that ending it ends what it started too.
pid_t startProgram(const Options &options)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "ostrel-bench-probe: cannot start %s: %s\n", options.command[0], std::strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);
    runningProgram = pid;
    return pid;
}

bool hasExited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void endProgram(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH) {
        kill(-pid, SIGKILL);
        return;
    }
    kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
        if (hasExited(pid)) {
            kill(-pid, SIGKILL); // whatever it left behind in its group
            return;
        }
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Processor time the program has used, from the scheduler's own account.
std::optional<double> cpuMilliseconds(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long nanoseconds = 0;
    if (schedstat >> nanoseconds)
        return nanoseconds / 1e6;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // Fields after the command name, which may hold blanks, start after the last ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long statusKilobytes(pid_t pid, const std::string &key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::atol(line.c_str() + key.size() + 1);
    }
    return -1;
}

class XProbe
{
public:
    XProbe()
    {
        m_connection = xcb_connect(nullptr, &m_screenNumber);
        if (xcb_connection_has_error(m_connection))
            fail("cannot connect to the X display");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_wmProtocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        // Top-level windows are children of the root: their map and unmap events come here. Ping
        // replies go to the root window too, for the substructure (GTK) or the structure (Qt).
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~XProbe() { xcb_disconnect(m_connection); }

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name)
    {
        auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        if (!reply)
            fail(std::string("cannot intern ") + name);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    bool listsPing(xcb_window_t window)
    {
        auto cookie = xcb_get_property(m_connection, 0, window, m_wmProtocols, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!reply)
            return false;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        const bool found = std::find(atoms, atoms + count, m_ping) != atoms + count;
        std::free(reply);
        return found;
    }

    void sendPing(xcb_window_t window, uint32_t serial)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_wmProtocols;
        message.data.data32[0] = m_ping;
        message.data.data32[1] = serial; // a client echoes the message as it came
        message.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

    // The serial of a ping reply, or nothing for any other event.
    std::optional<uint32_t> pingReply(const xcb_generic_event_t *event) const
    {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return std::nullopt;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (message->window != m_root || message->type != m_wmProtocols || message->data.data32[0] != m_ping)
            return std::nullopt;
        return message->data.data32[1];
    }

    // Waits for the next event until the deadline; null on time-out.
    xcb_generic_event_t *waitForEvent(Clock::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
                return event;
            if (xcb_connection_has_error(m_connection))
                fail("lost the X display");
            const double left = millisecondsBetween(Clock::now(), deadline);
            if (left <= 0)
                return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, std::max(1, int(left)));
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto cookie = xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count));
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(m_connection, cookie, nullptr);
        if (!reply)
            fail("cannot read the keyboard mapping");
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        xcb_keycode_t found = 0;
        for (int code = 0; code < count && !found; ++code) {
            for (int column = 0; column < reply->keysyms_per_keycode; ++column) {
                if (keysyms[code * reply->keysyms_per_keycode + column] == keysym) {
                    found = xcb_keycode_t(setup->min_keycode + code);
                    break;
                }
            }
        }
        std::free(reply);
        if (!found)
            fail("no key for a keysym the bench needs");
        return found;
    }

    void fakeKey(xcb_keycode_t code, bool press)
    {
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, m_root,
                            0, 0, 0);
    }

    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    void pointAt(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            fail("cannot read the window's geometry");
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            int16_t(geometry->x + geometry->width / 2), int16_t(geometry->y + geometry->height / 2), 0);
        std::free(geometry);
        xcb_flush(m_connection);
    }

    xcb_window_t focusedWindow()
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return window;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_wmProtocols = XCB_NONE;
    xcb_atom_t m_ping = XCB_NONE;
};

struct Session
{
    Session(XProbe &probe, pid_t program, Clock::time_point started, Clock::time_point until)
        : x(probe), pid(program), start(started), deadline(until)
    {
    }

    XProbe &x;
    pid_t pid;
    Clock::time_point start;
    Clock::time_point deadline;
    xcb_window_t window = XCB_NONE;       // the program's first top-level window
    std::vector<xcb_window_t> topLevels;  // all it mapped: its own dialogs keep the focus
    uint32_t nextSerial = 1;
};

void checkTime(const Session &session, const char *what)
{
    if (Clock::now() > session.deadline)
        fail(std::string("timed out waiting for ") + what);
    if (hasExited(session.pid))
        fail(std::string("the program ended while waiting for ") + what);
}

void noteMap(Session &session, const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
        return;
    const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
    if (map->event != session.x.root() || map->override_redirect)
        return;
    session.topLevels.push_back(map->window);
    if (session.window == XCB_NONE)
        session.window = map->window;
}

// Sends a ping and waits for its reply, noting windows that map meanwhile.
void pingRoundTrip(Session &session)
{
    const uint32_t serial = session.nextSerial++;
    session.x.sendPing(session.window, serial);
    for (;;) {
        xcb_generic_event_t *event = session.x.waitForEvent(Clock::now() + std::chrono::milliseconds(50));
        if (!event) {
            checkTime(session, "a ping reply");
            continue;
        }
        noteMap(session, event);
        const std::optional<uint32_t> reply = session.x.pingReply(event);
        std::free(event);
        if (reply == serial)
            return;
    }
}

void waitUntilAnswering(Session &session)
{
    while (session.window == XCB_NONE) {
        xcb_generic_event_t *event = session.x.waitForEvent(Clock::now() + std::chrono::milliseconds(50));
        if (!event) {
            checkTime(session, "the window to map");
            continue;
        }
        noteMap(session, event);
        std::free(event);
    }
    if (!session.x.listsPing(session.window))
        fail("the window does not take part in _NET_WM_PING");
    const Clock::time_point mapped = Clock::now();
    // No window manager runs: the probe gives the new window the keyboard, as one would.
    session.x.focus(session.window);
    pingRoundTrip(session);
    pingRoundTrip(session);
    const Clock::time_point answered = Clock::now();
    std::printf("answered_ms=%.3f\n", millisecondsBetween(session.start, answered));
    // A window on screen that has not answered yet is a window that does not answer.
    std::printf("unanswered_after_map_ms=%.3f\n", millisecondsBetween(mapped, answered));
}

// Pings the program every 20 ms, one ping at a time, and keeps the longest wait for a reply and
// when the last slow reply (over 100 ms) came.
class PingMonitor
{
public:
    explicit PingMonitor(Session &session) : m_session(session), m_lastSlowReply(Clock::now()) {}

    void sendIfDue(Clock::time_point now)
    {
        if (m_waiting || now < m_nextPing)
            return;
        m_waiting = true;
        m_serial = m_session.nextSerial++;
        m_sentAt = now;
        m_session.x.sendPing(m_session.window, m_serial);
    }

    // When the next ping is due; far away while one is outstanding.
    Clock::time_point nextDue() const { return m_waiting ? Clock::time_point::max() : m_nextPing; }

    void handle(const xcb_generic_event_t *event, Clock::time_point arrived)
    {
        if (!m_waiting || m_session.x.pingReply(event) != m_serial)
            return;
        const double waitedMs = millisecondsBetween(m_sentAt, arrived);
        m_worstMs = std::max(m_worstMs, waitedMs);
        if (waitedMs > slowMs)
            m_lastSlowReply = arrived;
        m_waiting = false;
        m_nextPing = arrived + std::chrono::milliseconds(20);
    }

    // The longest wait, counting a ping still unanswered at `now`.
    double worstMs(Clock::time_point now) const
    {
        return m_waiting ? std::max(m_worstMs, millisecondsBetween(m_sentAt, now)) : m_worstMs;
    }

    bool isWaitingLong(Clock::time_point now) const
    {
        return m_waiting && millisecondsBetween(m_sentAt, now) > slowMs;
    }

    Clock::time_point lastSlowReply() const { return m_lastSlowReply; }

private:
    static constexpr double slowMs = 100;
    Session &m_session;
    Clock::time_point m_nextPing;
    bool m_waiting = false; // for the reply to the ping sent last
    uint32_t m_serial = 0;
    Clock::time_point m_sentAt;
    double m_worstMs = 0;
    Clock::time_point m_lastSlowReply;
};

// Waits until the program has used less than 2% of a processor for 300 ms, then reads its memory.
// Meanwhile it keeps pinging: a program may answer at once and then stop answering while it
// loads the file (FeatherPad does), so it counts as responsive only from the end of the last wait
// for a reply that took over 100 ms.
void waitUntilSettled(Session &session)
{
    constexpr auto sampleEvery = std::chrono::milliseconds(50);
    constexpr size_t windowSamples = 6;
    constexpr double quietCpuMs = 50 * windowSamples * 0.02;
    PingMonitor pings(session);
    std::vector<std::pair<Clock::time_point, double>> samples;
    Clock::time_point nextSample = Clock::now();
    std::optional<Clock::time_point> settled;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= nextSample) {
            const std::optional<double> cpu = cpuMilliseconds(session.pid);
            if (!cpu)
                fail("cannot read the program's processor time");
            samples.emplace_back(now, *cpu);
            nextSample = now + sampleEvery;
            if (samples.size() > windowSamples) {
                const auto &first = samples[samples.size() - 1 - windowSamples];
                if (samples.back().second - first.second <= quietCpuMs && !pings.isWaitingLong(now)) {
                    settled = first.first;
                    break;
                }
            }
            if (now > session.deadline)
                break;
        }
        pings.sendIfDue(now);
        xcb_generic_event_t *event = session.x.waitForEvent(std::min(nextSample, pings.nextDue()));
        if (event) {
            noteMap(session, event);
            pings.handle(event, Clock::now());
            std::free(event);
        }
    }
    std::printf("responsive_ms=%.3f\n", std::max(0.0, millisecondsBetween(session.start, pings.lastSlowReply())));
    std::printf("settled_ms=%.3f\n", settled ? millisecondsBetween(session.start, *settled) : -1.0);
    std::printf("worst_ping_ms=%.3f\n", pings.worstMs(Clock::now()));
    std::printf("rss_kb=%ld\nhwm_kb=%ld\n", statusKilobytes(session.pid, "VmRSS"), statusKilobytes(session.pid, "VmHWM"));
}

bool isFocusOnProgram(Session &session)
{
    const xcb_window_t focused = session.x.focusedWindow();
    return std::find(session.topLevels.begin(), session.topLevels.end(), focused) != session.topLevels.end();
}

// F9 compiles the active file, Ctrl+F9 builds its project. A running tool takes no input, so the end of the run is when the
// program takes input again: the probe presses Ctrl+Q every 5 ms and stops the clock when the main
// window closes. Meanwhile it pings and reports the longest wait for a reply, and the program's
// peak memory (VmHWM) as last read before its window closed.
void runTool(Session &session, bool build)
{
    XProbe &x = session.x;
    const xcb_keycode_t f9 = x.keycodeOf(0xffc6);
    const xcb_keycode_t control = x.keycodeOf(0xffe3);
    const xcb_keycode_t q = x.keycodeOf('q');
    const xcb_keycode_t escape = x.keycodeOf(0xff1b);
    // Keys go to the window under the pointer whenever the keyboard focus falls back to the root.
    x.pointAt(session.window);
    x.focus(session.window);
    // The first key from the probe's virtual keyboard makes the X server announce a new keyboard,
    // and the program reloads its keymap; the first key a program gets also loads its compose
    // table. Neither is part of a run, and a user's keyboard pays them once a session: a harmless
    // Escape takes both before the clock starts.
    x.fakeKey(escape, true);
    x.fakeKey(escape, false);
    pingRoundTrip(session);

    const Clock::time_point runStart = Clock::now();
    if (build)
        x.fakeKey(control, true);
    x.fakeKey(f9, true);
    x.fakeKey(f9, false);
    if (build)
        x.fakeKey(control, false);
    xcb_flush(x.connection());

    const auto quitEvery = std::chrono::milliseconds(5);
    Clock::time_point nextQuit = runStart + quitEvery;
    PingMonitor pings(session);
    long peakKilobytes = -1;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now > session.deadline)
            fail("timed out waiting for the run to end");
        if (now >= nextQuit) {
            // Read while the program still runs: once it ends, /proc no longer says.
            peakKilobytes = std::max(peakKilobytes, statusKilobytes(session.pid, "VmHWM"));
            // A dialog of the program keeps the keyboard; anything else gives it back.
            if (!isFocusOnProgram(session))
                x.focus(session.window);
            x.fakeKey(control, true);
            x.fakeKey(q, true);
            x.fakeKey(q, false);
            x.fakeKey(control, false);
            xcb_flush(x.connection());
            nextQuit = now + quitEvery;
        }
        pings.sendIfDue(now);
        xcb_generic_event_t *event = x.waitForEvent(std::min(nextQuit, pings.nextDue()));
        if (!event)
            continue;
        const Clock::time_point arrived = Clock::now();
        noteMap(session, event);
        pings.handle(event, arrived);
        const uint8_t type = event->response_type & 0x7f;
        bool closed = false;
        if (type == XCB_UNMAP_NOTIFY)
            closed = reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window == session.window;
        else if (type == XCB_DESTROY_NOTIFY)
            closed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == session.window;
        std::free(event);
        if (closed) {
            peakKilobytes = std::max(peakKilobytes, statusKilobytes(session.pid, "VmHWM"));
            std::printf("run_ms=%.3f\nworst_ping_ms=%.3f\nrun_hwm_kb=%ld\n", millisecondsBetween(runStart, arrived),
                        pings.worstMs(arrived), peakKilobytes);
            return;
        }
    }
}

int measureWall(const Options &options)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(options);
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("wall_ms=%.3f\n", millisecondsBetween(start, Clock::now()));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (options.wall)
        return measureWall(options);

    XProbe x;
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(options);
    Session session{x, pid, start,
                    start + std::chrono::milliseconds(long(options.timeoutSeconds * 1000))};
    waitUntilAnswering(session);
    if (options.settle || options.toolRun)
        waitUntilSettled(session);
    if (options.toolRun)
        runTool(session, options.build);
    endProgram(pid);
    return 0;
}
