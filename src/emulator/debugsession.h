#pragma once

#include "core/cpuregisters.h"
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

    explicit DebugSession(QObject *parent = nullptr);
    ~DebugSession() override;

    void setBreakpointSource(BreakpointSource source) { m_breakpointSource = std::move(source); }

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

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    // The emulator's process, 0 when none runs.
    qint64 emulatorProcessId() const;
    const SymbolFile &symbols() const { return *m_symbols; }
    QString imageFileName() const { return m_image; }
    CpuRegisters registers() const { return m_registers; }

    // Seams for tests.
    void setAnswerTimeout(int milliseconds);

signals:
    void stateChanged(DebugSession::State state);
    // Paused: where (invalid when the PC is in no known source) and the registers.
    void paused(const SourcePlace &place, const CpuRegisters &registers);
    // Something for the Output pane: a tool's error, a breakpoint that has no code.
    void message(const QString &text);
    // A breakpoint on a line without code (1-based) stops at the next line that has some.
    void breakpointMoved(const QString &fileName, int fromLine, int toLine);
    // The session is over; `reason` says why when the user did not ask for it.
    void ended(const QString &reason);

private:
    struct Target
    {
        QString area;
        QString address;
        bool operator==(const Target &other) const { return area == other.area && address == other.address; }
    };
    friend size_t qHash(const Target &target, size_t seed) { return qHash(target.area + target.address, seed); }

    void setState(State state);
    void initialized(const QJsonObject &result);
    void loadImage();
    // Sends a command that lets the game go on (continue, a step); one at a time: another
    // while the emulator has not answered the last is dropped.
    void proceed(const QString &tool);
    void poll();
    void readRegisters();
    void end(const QString &reason);
    Target targetOf(const CodePlace &place) const;
    void setTemporaryBreakpoint(const CodePlace &place);
    void removeTemporaryBreakpoint();
    QSet<Target> wantedBreakpoints();

    McpClient *m_client;
    QTimer m_poll;
    State m_state = State::Idle;
    QString m_image;
    SymbolFiles::Parsed m_symbols;
    BreakpointSource m_breakpointSource;
    QSet<Target> m_sent;
    QSet<QString> m_reportedOutside; // "file:line" of breakpoints told to lie past any code
    Target m_temporary;
    bool m_hasTemporary = false;
    bool m_proceeding = false; // a continue or step not answered yet
    CpuRegisters m_registers;
    SourcePlace m_place;
};

Q_DECLARE_METATYPE(SourcePlace)
Q_DECLARE_METATYPE(CpuRegisters)
