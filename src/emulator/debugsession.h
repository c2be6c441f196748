#pragma once

#include "core/callstack.h"
#include "core/cpuregisters.h"
#include "core/hardwaresprites.h"
#include "core/symbolfiles.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

class McpClient;

// One debug session: the emulator started as a JSON-RPC server, the image loaded, the source
// breakpoints sent by ROM bank, and the emulator watched while it runs. It never waits: each
// step goes on when the emulator answers, and a fault of the emulator ends the session with a
// message instead of holding the window.
class DebugSession : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Starting, Running, Paused };
    // The breakpoints as they are now: absolute file name -> 1-based lines.
    using Breakpoints = QMap<QString, QList<int>>;
    using BreakpointSource = std::function<Breakpoints()>;
    // A data breakpoint: bytes of the work RAM that stop the game when read or written.
    struct DataBreakpoint
    {
        QString name; // what the user calls them: "score", "ships[2].x"
        int offset = 0;
        int size = 1;
        bool read = false;
        bool write = true;
    };
    using DataBreakpointSource = std::function<QList<DataBreakpoint>()>;
    // A memory area of the emulator (list_memory_areas): "WRAM", "ZP", "VRAM", "PALETTES"...
    struct MemoryArea
    {
        int id = -1;
        QString name;
        int byteSize = 0;
        int unitSize = 1; // bytes per address: 2 for VRAM and the palettes
    };
    using MemoryHandler = std::function<void(const QByteArray &bytes)>;
    using CallStackHandler = std::function<void(const QList<CallFrame> &frames)>;
    // A video chip's sprites at a stop: the list, each one's picture and the screen, as PNGs (a
    // picture the emulator did not give is empty); or why there are none.
    struct Sprites
    {
        int chip = 1;
        QList<HardwareSprite> sprites;
        QList<QByteArray> pictures; // by position in `sprites`
        QByteArray screenshot;
        QString error;
    };
    using SpritesHandler = std::function<void(const Sprites &sprites)>;

    explicit DebugSession(QObject *parent = nullptr);
    ~DebugSession() override;

    void setBreakpointSource(BreakpointSource source) { m_breakpointSource = std::move(source); }
    void setDataBreakpointSource(DataBreakpointSource source) { m_dataBreakpointSource = std::move(source); }

    // The symbol file beside an image: game.pce -> game.sym.
    static QString symbolFileOf(const QString &imageFileName);

    // Starts the emulator (program and arguments, --mcp-stdio included) on the image, whose
    // symbol file is given parsed. False, with message() emitted, when it cannot be used.
    bool start(const QStringList &emulatorCommand, const QString &imageFileName, const SymbolFiles::Parsed &symbols);
    // Loads the image again (after a rebuild) with its new symbol file and sends the breakpoints
    // again; a symbol file that cannot be used ends the session.
    void reload(const SymbolFiles::Parsed &symbols);
    void resume();
    void pause();
    void stepOver();
    void stepInto();
    void stepOut();
    void runToLine(const QString &fileName, int line);
    // Sends what changed in the breakpoints since they were last sent.
    void updateBreakpoints();
    // Ends the session and the emulator; emits ended() with no reason.
    void stop();

    // The emulator's memory areas, known once the image is loaded.
    QList<MemoryArea> memoryAreas() const { return m_areas; }
    // The work RAM (the C globals, the zero page at its start) as read at the last pause or
    // refresh, empty before; and as read the time before, to show what changed.
    QByteArray workRam() const { return m_workRam; }
    QByteArray previousWorkRam() const { return m_previousWorkRam; }
    // Reads the work RAM again (the game may be running); workRamRead() tells when it is in.
    // A refresh asked while a read is under way is that read.
    void refreshWorkRam();
    // Reads bytes of an area from a byte offset; the handler gets them when the emulator answers
    // (fewer at the end of the area), never when the read fails or the session ends first.
    void readMemory(int area, int byteOffset, int size, MemoryHandler handler);
    // Writes bytes; when they are in the work RAM, it is read again after them.
    void writeMemory(int area, int byteOffset, const QByteArray &bytes);
    // The call stack at this stop, the PC's frame first.
    void readCallStack(CallStackHandler handler);
    // The sprites of video chip 1, or 2 (the SuperGrafx's second), at this stop, read in one
    // batch: the handler gets the whole set, never once the game has gone on.
    void readSprites(int chip, SpritesHandler handler);

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    // The emulator's process, 0 when none runs.
    qint64 emulatorProcessId() const;
    const SymbolFile &symbols() const { return *m_symbols; }
    QString imageFileName() const { return m_image; }
    CpuRegisters registers() const { return m_registers; }
    // The source line of the PC at this stop; invalid while running or where no line holds it.
    SourcePlace pausePlace() const { return m_place; }

    // Seams for tests.
    void setAnswerTimeout(int milliseconds);

signals:
    void stateChanged(DebugSession::State state);
    // Paused: where (invalid when the PC is in no known source) and the registers.
    void paused(const SourcePlace &place, const CpuRegisters &registers);
    // Something for the Output pane: a tool's error, a breakpoint that has no code.
    void message(const QString &text);
    // The work RAM has been read again (workRam()): at a pause, before paused(), and after
    // refreshWorkRam() or a write.
    void workRamRead();
    // The game stopped at data breakpoints: those whose bytes it changed (`written`), else those
    // that it may have read.
    void dataBreakpointHit(const QStringList &names, bool written);
    // A breakpoint on a line without code (1-based) stops at the next line that has some.
    void breakpointMoved(const QString &fileName, int fromLine, int toLine);
    // The session is over; `reason` says why when the user did not ask for it.
    void ended(const QString &reason);

private:
    // A breakpoint as the emulator knows it: on execution, or on reads and writes of a range.
    struct Target
    {
        QString area;
        QString address;
        QString end; // the last address of a range; empty for one address
        bool read = false;
        bool write = false;
        bool isData() const { return read || write; }
        bool operator==(const Target &other) const
        {
            return area == other.area && address == other.address && end == other.end && read == other.read
                && write == other.write;
        }
    };
    friend size_t qHash(const Target &target, size_t seed)
    {
        return qHash(target.area + target.address + target.end, seed) ^ (target.read ? 1 : 0) ^ (target.write ? 2 : 0);
    }

    void setState(State state);
    void initialized(const QJsonObject &result);
    void loadImage();
    // Sends a command that lets the game go on (continue, a step); one at a time: another
    // while the emulator has not answered the last is dropped.
    void proceed(const QString &tool);
    void poll();
    void readRegisters();
    void readMemoryAreas(std::function<void()> then);
    // Reads the work RAM, then calls `then` (also when there is none to read).
    void readWorkRam(std::function<void()> then);
    void finishPause();
    void reportDataBreakpointHit();
    void setBreakpoint(const Target &target);
    void removeBreakpoint(const Target &target);
    void end(const QString &reason);
    Target targetOf(const CodePlace &place) const;
    void setTemporaryBreakpoint(const CodePlace &place);
    void removeTemporaryBreakpoint();
    QSet<Target> wantedBreakpoints();
    QList<DataBreakpoint> dataBreakpoints() const;

    McpClient *m_client;
    QTimer m_poll;
    State m_state = State::Idle;
    QString m_image;
    SymbolFiles::Parsed m_symbols;
    BreakpointSource m_breakpointSource;
    DataBreakpointSource m_dataBreakpointSource;
    QList<MemoryArea> m_areas;
    QByteArray m_workRam;
    QByteArray m_previousWorkRam;
    int m_workRamReads = 0; // asked and not answered yet
    // What let the game go on last: a continue may end at a data breakpoint; a step or the
    // user's pause does not count as one.
    bool m_continued = false;
    QSet<Target> m_sent;
    QSet<QString> m_reportedOutside; // "file:line" of breakpoints told to lie past any code
    Target m_temporary;
    bool m_hasTemporary = false;
    bool m_proceeding = false; // a continue or step not answered yet
    int m_stops = 0;           // pauses so far: an answer read at an earlier one is stale
    CpuRegisters m_registers;
    SourcePlace m_place;
};

Q_DECLARE_METATYPE(SourcePlace)
Q_DECLARE_METATYPE(CpuRegisters)
Q_DECLARE_METATYPE(CallFrame)
