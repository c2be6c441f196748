/*
 * Runs a debug session against an emulator process through an McpClient, driving it with
 * asynchronous tool calls whose callbacks carry each step on. start sends initialize; its reply
 * leads to initialized, then to loadImage, which reads the memory areas and the work RAM before
 * sending breakpoints and continuing. While the game runs, a single-shot timer polls the status. A
 * pause leads to readRegisters, a work RAM read and finishPause, which maps the program counter to
 * a source place through the symbols. updateBreakpoints brings the emulator in line with the
 * wanted breakpoints, using m_sent as the set the emulator holds, with one temporary breakpoint
 * for stepping and running to a line kept beside it; end clears all of this and returns to Idle.
 */
#include "emulator/debugsession.h"

#include "core/debugemulator.h"
#include "core/hexnumbers.h"
#include "emulator/mcpclient.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString protocolVersion = QStringLiteral("2025-11-25");
constexpr int defaultPollMs = 16; // about once a frame, as the emulator answers
// How many missing source files the message names before it counts the rest.
constexpr int missingFilesNamed = 3;
// More than any console's RAM area: an answer past it is no memory of the console.
constexpr int maxAreaBytes = 1 << 20;
// Data breakpoints sent at most: each one slows the emulator's every access.
constexpr int maxDataBreakpoints = 64;
} // namespace

DebugSession::DebugSession(QObject *parent)
    : QObject(parent), m_client(new McpClient(this)), m_symbols(std::make_shared<const SymbolFile>())
{
    // Single-shot: a status answer restarts the timer only while the game runs, so no poll goes
    // out while the previous one waits.
    m_poll.setSingleShot(true);
    m_poll.setInterval(defaultPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DebugSession::poll);
    // A failure of the client ends the session.
    connect(m_client, &McpClient::failed, this, &DebugSession::end);
}

DebugSession::~DebugSession() = default;

QString DebugSession::symbolFileOf(const QString &imageFileName)
{
    const QFileInfo image(imageFileName);
    // The file lies beside the image, with .sym in place of the image's last suffix:
    // /games/archive.tar.gz gives /games/archive.tar.sym.
    return image.dir().filePath(image.completeBaseName() + QStringLiteral(".sym"));
}

void DebugSession::setAnswerTimeout(int milliseconds)
{
    m_client->setAnswerTimeout(milliseconds);
}

void DebugSession::setState(State state)
{
    // Only real changes are emitted, so listeners see each new state once.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool DebugSession::start(const QStringList &emulatorCommand, const QString &imageFileName,
                         const SymbolFiles::Parsed &symbols)
{
    // Any session under way is ended first, with an empty reason.
    stop();
    // Invalid symbols leave the session idle and return false. Otherwise true is returned before
    // the emulator answers, and a later failure arrives through ended.
    if (!symbols->isValid()) {
        emit message(symbols->error());
        return false;
    }
    m_image = QFileInfo(imageFileName).absoluteFilePath();
    m_symbols = symbols;
    const QStringList missing = m_symbols->missingSourceFiles();
    if (!missing.isEmpty()) {
        // With five missing files, three are named and " and 2 more" is added.
        QString names = missing.mid(0, missingFilesNamed).join(QStringLiteral(", "));
        if (missing.size() > missingFilesNamed)
            names += QStringLiteral(" and %1 more").arg(missing.size() - missingFilesNamed);
        emit message(QStringLiteral("%1 names source files that are gone: %2")
                         .arg(QDir::toNativeSeparators(symbolFileOf(m_image)), names));
    }
    // Warnings about breakpoints outside code are given once a session, so the set starts empty.
    m_reportedOutside.clear();
    setState(State::Starting);
    m_client->start(emulatorCommand);
    m_client->request(QStringLiteral("initialize"),
                      {{"protocolVersion", protocolVersion},
                       {"capabilities", QJsonObject()},
                       {"clientInfo", QJsonObject{{"name", "Ostrel"}, {"version", OSTREL_VERSION}}}},
                      [this](const McpClient::Reply &reply) {
                          // Only a successful initialize goes on; the rest of the start runs in
                          // this callback.
                          if (reply.ok)
                              initialized(reply.result);
                          else
                              end(QStringLiteral("The emulator refused to start a debug session: %1").arg(reply.error));
                      });
    return true;
}

void DebugSession::initialized(const QJsonObject &result)
{
    const QJsonObject server = result.value("serverInfo").toObject();
    const QString version = server.value("version").toString();
    // An unsupported or unreported version ends the session before the initialized notification is
    // sent.
    if (!isEmulatorVersionSupported(version)) {
        end(QStringLiteral("The emulator is too old (version %1). %2.")
                .arg(version.isEmpty() ? QStringLiteral("unknown") : version, emulatorDownloadHint()));
        return;
    }
    m_client->notify(QStringLiteral("notifications/initialized"));
    loadImage();
}

void DebugSession::loadImage()
{
    const QJsonObject arguments{{"file_path", m_image}};
    m_client->callTool(QStringLiteral("load_media"), arguments, [this](const McpClient::ToolReply &reply) {
        if (!reply.ok) {
            end(QStringLiteral("The emulator could not load %1: %2").arg(m_image, reply.error));
            return;
        }
        // Loading clears the emulator's breakpoints, and another image may have other memory.
        m_sent.clear();
        m_hasTemporary = false;
        m_proceeding = false;
        m_workRam.clear();
        m_previousWorkRam.clear();
        // The work RAM before the game runs: a data breakpoint's first stop shows what changed.
        readMemoryAreas([this] {
            readWorkRam([this] {
                updateBreakpoints();
                // The breakpoints are sent before the continue, so the first run can already stop
                // at them.
                proceed(QStringLiteral("debug_continue"));
            });
        });
    });
}

void DebugSession::reload(const SymbolFiles::Parsed &symbols)
{
    // Ignored while idle, and while a start or reload is still under way.
    if (m_state == State::Idle || m_state == State::Starting)
        return;
    // Polling stops while the image loads. With the state set to Starting, poll answers still on
    // their way are ignored too.
    m_poll.stop();
    if (!symbols->isValid()) {
        end(symbols->error());
        return;
    }
    m_symbols = symbols;
    setState(State::Starting);
    loadImage();
}

void DebugSession::proceed(const QString &tool)
{
    // Only one proceeding call at a time: a step or continue asked for before the first one's
    // answer is dropped.
    if (m_proceeding)
        return;
    m_proceeding = true;
    // Only a plain continue can end at a data breakpoint; finishPause reads this flag.
    m_continued = tool == QLatin1String("debug_continue");
    m_client->callTool(tool, {}, [this](const McpClient::ToolReply &reply) {
        m_proceeding = false;
        if (!reply.ok)
            emit message(QStringLiteral("The emulator: %1").arg(reply.error));
        // Whether it runs or not, the status tells.
        setState(State::Running);
        m_poll.start();
    });
}

void DebugSession::poll()
{
    if (m_state != State::Running)
        return;
    m_client->callTool(QStringLiteral("debug_get_status"), {}, [this](const McpClient::ToolReply &reply) {
        // The state may have changed while the call waited; a pause or end in between drops the
        // answer.
        if (m_state != State::Running)
            return;
        if (!reply.ok) {
            end(QStringLiteral("The emulator: %1").arg(reply.error));
            return;
        }
        // A paused emulator leads to reading the registers; a running one to the next poll.
        if (reply.value.value("paused").toBool())
            readRegisters();
        else
            m_poll.start();
    });
}

void DebugSession::readRegisters()
{
    m_client->callTool(QStringLiteral("get_huc6280_status"), {}, [this](const McpClient::ToolReply &reply) {
        if (!reply.ok) {
            end(QStringLiteral("The emulator: %1").arg(reply.error));
            return;
        }
        const CpuRegisters registers = cpuRegistersFromJson(reply.value);
        if (!registers.valid) {
            end(QStringLiteral("The emulator's registers could not be read from its answer"));
            return;
        }
        m_registers = registers;
        // The work RAM is read at every stop, so m_previousWorkRam holds the read before it when a
        // data breakpoint is judged.
        readWorkRam([this] { finishPause(); });
    });
}

void DebugSession::finishPause()
{
    const CodePlace pc{m_registers.pcBank(), quint16(m_registers.pc), 0};
    const Target atPc = targetOf(pc);
    // A stop after a continue, at an address that is neither a sent code breakpoint nor the
    // temporary one, is taken to be a data breakpoint's.
    const bool atDataBreakpoint = m_continued && !m_sent.contains(atPc) && !(m_hasTemporary && m_temporary == atPc);
    m_continued = false;
    m_place = m_symbols->sourceForAddress(pc.bank, pc.address);
    // The temporary breakpoint goes at every stop, whether the game reached it or stopped
    // elsewhere first.
    removeTemporaryBreakpoint();
    // m_stops tells one stop from the next: requests made during a stop compare it and drop their
    // answers once the game has moved on.
    ++m_stops;
    setState(State::Paused);
    emit paused(m_place, m_registers);
    // Reported after paused, so listeners already have the new place.
    if (atDataBreakpoint)
        reportDataBreakpointHit();
}

void DebugSession::reportDataBreakpointHit()
{
    const QList<DataBreakpoint> breakpoints = dataBreakpoints();
    if (breakpoints.isEmpty())
        return;
    QStringList changed;
    QStringList read;
    QStringList written;
    for (const DataBreakpoint &breakpoint : breakpoints) {
        // A breakpoint whose bytes differ between the last two reads of the work RAM counts as
        // changed.
        if (m_workRam.mid(breakpoint.offset, breakpoint.size) != m_previousWorkRam.mid(breakpoint.offset, breakpoint.size))
            changed << breakpoint.name;
        (breakpoint.read ? read : written) << breakpoint.name;
    }
    // The bytes that changed tell which was written; else one that reads, else one written with
    // the value it had.
    if (!changed.isEmpty())
        emit dataBreakpointHit(changed, true);
    else if (!read.isEmpty())
        emit dataBreakpointHit(read, false);
    else
        emit dataBreakpointHit(written, true);
}

void DebugSession::readMemoryAreas(std::function<void()> then)
{
    // Cleared first: after a failed listing no area is known, and work RAM and memory reads do
    // nothing.
    m_areas.clear();
    m_client->callTool(QStringLiteral("list_memory_areas"), {}, [this, then](const McpClient::ToolReply &reply) {
        if (!reply.ok) {
            emit message(QStringLiteral("The emulator lists no memory: %1").arg(reply.error));
            // A failure is reported but does not break the chain; then still runs.
            then();
            return;
        }
        for (const QJsonValue &value : reply.value.value("areas").toArray()) {
            const QJsonObject object = value.toObject();
            MemoryArea area{object.value("id").toInt(-1), object.value("name").toString(),
                            object.value("byte_size").toInt(), qMax(1, object.value("unit_size").toInt(1))};
            // Areas with no id, no size or more than maxAreaBytes are dropped. unit_size defaults
            // to 1 and is never below 1.
            if (area.id >= 0 && area.byteSize > 0 && area.byteSize <= maxAreaBytes)
                m_areas.append(area);
        }
        then();
    });
}

void DebugSession::readWorkRam(std::function<void()> then)
{
    const auto area = std::find_if(m_areas.cbegin(), m_areas.cend(),
                                   [](const MemoryArea &known) { return known.name == QLatin1String("WRAM"); });
    // Without an area named WRAM, the chain goes on without a read.
    if (area == m_areas.cend()) {
        then();
        return;
    }
    // Counts the reads under way, which refreshWorkRam checks.
    ++m_workRamReads;
    m_client->callTool(QStringLiteral("read_memory"), {{"area", area->id}, {"offset", "0"}, {"size", area->byteSize}},
                       [this, then](const McpClient::ToolReply &reply) {
                           --m_workRamReads;
                           if (reply.ok) {
                               // The bytes held before become the previous ones, so each read is
                               // compared with the one before it.
                               if (!m_workRam.isEmpty())
                                   m_previousWorkRam = m_workRam;
                               m_workRam = QByteArray::fromHex(reply.value.value("data").toString().toLatin1());
                               emit workRamRead();
                           }
                           // then runs whether the read succeeded or not.
                           then();
                       });
}

void DebugSession::refreshWorkRam()
{
    // A read under way answers this one too.
    if ((m_state == State::Running || m_state == State::Paused) && m_workRamReads == 0)
        readWorkRam([] {});
}

void DebugSession::readMemory(int area, int byteOffset, int size, MemoryHandler handler)
{
    const auto known = std::find_if(m_areas.cbegin(), m_areas.cend(), [area](const MemoryArea &a) { return a.id == area; });
    if (known == m_areas.cend() || byteOffset < 0 || size <= 0 || byteOffset >= known->byteSize)
        return;
    const int unit = known->unitSize;
    // Areas of words are read from the unit that holds the first byte. With 2-byte units, offset 5
    // and size 3 read 4 bytes from byte 4, skip 1 and keep 3.
    const int first = byteOffset / unit * unit;
    // The count stops at the area's end, so a request past it gives the handler fewer bytes than
    // size.
    const int count = qMin(size + byteOffset - first, known->byteSize - first);
    m_client->callTool(QStringLiteral("read_memory"),
                       {{"area", area}, {"offset", hexDigits(quint32(first / unit), 4)}, {"size", count}},
                       [handler, skip = byteOffset - first, size](const McpClient::ToolReply &reply) {
                           // A failed read never calls the handler.
                           if (reply.ok)
                               handler(QByteArray::fromHex(reply.value.value("data").toString().toLatin1()).mid(skip, size));
                       });
}

void DebugSession::writeMemory(int area, int byteOffset, const QByteArray &bytes)
{
    if (m_state != State::Running && m_state != State::Paused)
        return;
    const auto known = std::find_if(m_areas.cbegin(), m_areas.cend(), [area](const MemoryArea &a) { return a.id == area; });
    // An area of words is written a word at a time.
    if (known == m_areas.cend() || bytes.isEmpty() || byteOffset % known->unitSize || bytes.size() % known->unitSize)
        return;
    // The offset is sent in units as four hex digits, and the bytes as spaced upper-case hex:
    // 0x0a, 0xff becomes "0A FF".
    m_client->callTool(QStringLiteral("write_memory"),
                       {{"area", area},
                        {"offset", hexDigits(quint32(byteOffset / known->unitSize), 4)},
                        {"bytes", QString::fromLatin1(bytes.toHex(' ').toUpper())}},
                       [this](const McpClient::ToolReply &reply) {
                           if (!reply.ok)
                               emit message(QStringLiteral("The emulator did not write its memory: %1").arg(reply.error));
                       });
    // The zero page is the start of the work RAM.
    if (known->name == QLatin1String("WRAM") || known->name == QLatin1String("ZP"))
        refreshWorkRam();
}

void DebugSession::readCallStack(CallStackHandler handler)
{
    // Only while paused: the frames are built with this stop's registers and symbols.
    if (m_state != State::Paused)
        return;
    m_client->callTool(QStringLiteral("get_call_stack"), {}, [this, handler](const McpClient::ToolReply &reply) {
        if (!reply.ok) {
            emit message(QStringLiteral("The emulator gave no call stack: %1").arg(reply.error));
            return;
        }
        handler(callFramesFromJson(reply.value, m_registers, *m_symbols));
    });
}

namespace {
// The pictures of a stop's sprites and its screen, asked for a few at a time: the emulator
// refuses requests past 64 waiting ("Server busy"), its own status polls among them. Each answer
// asks for the next; the batch lives as long as a request of it waits, and no longer.
class SpriteImageBatch : public std::enable_shared_from_this<SpriteImageBatch>
{
public:
    static void start(McpClient *client, int chip, std::shared_ptr<DebugSession::Sprites> read,
                      DebugSession::SpritesHandler handler, std::function<bool()> atThisStop)
    {
        auto batch = std::shared_ptr<SpriteImageBatch>(
            new SpriteImageBatch(client, chip, std::move(read), std::move(handler), std::move(atThisStop)));
        // One answer is expected for each sprite, plus one for the screenshot.
        batch->m_waiting = batch->m_read->sprites.size() + 1;
        client->callImageTool(QStringLiteral("get_screenshot"), {}, [batch](const McpClient::ImageReply &image) {
            batch->m_read->screenshot = image.bytes;
            batch->answered();
        });
        // At most inFlight sprite requests start here; askNext returns early when there are fewer
        // sprites.
        for (int started = 0; started < inFlight; ++started)
            batch->askNext();
    }

private:
    static constexpr int inFlight = 8;

    SpriteImageBatch(McpClient *client, int chip, std::shared_ptr<DebugSession::Sprites> read,
                     DebugSession::SpritesHandler handler, std::function<bool()> atThisStop)
        : m_client(client), m_chip(chip), m_read(std::move(read)), m_handler(std::move(handler)),
          m_atThisStop(std::move(atThisStop))
    {
    }

    void askNext()
    {
        // Nothing left to ask: the answers still waiting finish the batch.
        if (m_next >= m_read->sprites.size())
            return;
        const qsizetype i = m_next++;
        m_client->callImageTool(QStringLiteral("get_sprite_image"),
                                {{"sprite_index", m_read->sprites[i].index}, {"vdc", m_chip}},
                                [self = shared_from_this(), i](const McpClient::ImageReply &image) {
                                    self->m_read->pictures[i] = image.bytes;
                                    self->answered();
                                });
    }

    void answered()
    {
        if (!m_atThisStop())
            return; // the game went on: what is left is not asked for
        // The handler runs once, on the last answer, sprite or screenshot. Every other answer
        // starts the next request, keeping about inFlight requests waiting.
        if (--m_waiting == 0)
            m_handler(*m_read);
        else
            askNext();
    }

    McpClient *m_client;
    int m_chip;
    std::shared_ptr<DebugSession::Sprites> m_read;
    DebugSession::SpritesHandler m_handler;
    std::function<bool()> m_atThisStop;
    qsizetype m_next = 0;
    qsizetype m_waiting = 0;
};
} // namespace

void DebugSession::readSprites(int chip, SpritesHandler handler)
{
    if (m_state != State::Paused)
        return;
    // The stop counter is captured now; answers that come back after a resume or a later stop are
    // dropped.
    const auto atThisStop = [this, stop = m_stops] { return m_state == State::Paused && m_stops == stop; };
    m_client->callTool(QStringLiteral("list_sprites"), {{"vdc", chip}},
                       [this, chip, handler, atThisStop](const McpClient::ToolReply &reply) {
        if (!atThisStop())
            return;
        const auto read = std::make_shared<Sprites>();
        read->chip = chip;
        const HardwareSprites listed = hardwareSpritesFromJson(reply.value);
        // A failed call or an unreadable list still calls the handler, with the error set and no
        // sprites.
        if (!reply.ok || !listed.error.isEmpty()) {
            read->error = reply.ok ? QStringLiteral("list_sprites: %1").arg(listed.error) : reply.error;
            handler(*read);
            return;
        }
        read->sprites = listed.sprites;
        // One slot per sprite, filled by index as the pictures come in.
        read->pictures.resize(listed.sprites.size());
        SpriteImageBatch::start(m_client, chip, read, handler, atThisStop);
    });
}

qint64 DebugSession::emulatorProcessId() const
{
    return m_client->processId();
}

void DebugSession::resume()
{
    if (m_state == State::Paused)
        proceed(QStringLiteral("debug_continue"));
}

void DebugSession::pause()
{
    if (m_state != State::Running)
        return;
    // A pause asked for here is not a data breakpoint's stop.
    m_continued = false;
    // The stop itself is found by the next poll.
    m_client->callTool(QStringLiteral("debug_pause"), {}, [this](const McpClient::ToolReply &reply) {
        if (!reply.ok)
            emit message(QStringLiteral("The emulator: %1").arg(reply.error));
    });
}

void DebugSession::stepOver()
{
    if (m_state != State::Paused)
        return;
    // A source line at a time: a temporary breakpoint on the next line with code and a
    // continue, much faster than the emulator's instruction steps.
    if (m_proceeding)
        return;
    // The next line with code after the current one. With no source place or no such line, the
    // emulator's own step over is used.
    const CodePlace next = m_place.isValid() ? m_symbols->codeForLine(m_place.fileName, m_place.line + 1) : CodePlace();
    if (next.isValid()) {
        setTemporaryBreakpoint(next);
        proceed(QStringLiteral("debug_continue"));
    } else {
        proceed(QStringLiteral("debug_step_over"));
    }
}

void DebugSession::stepInto()
{
    if (m_state == State::Paused)
        proceed(QStringLiteral("debug_step_into"));
}

void DebugSession::stepOut()
{
    if (m_state == State::Paused)
        proceed(QStringLiteral("debug_step_out"));
}

void DebugSession::runToLine(const QString &fileName, int line)
{
    if (m_state != State::Paused && m_state != State::Running)
        return;
    const CodePlace place = m_symbols->codeForLine(fileName, line);
    if (!place.isValid()) {
        emit message(QStringLiteral("Line %1 of %2 is past any code of %3: there is nowhere to run to")
                         .arg(line)
                         .arg(fileName, QFileInfo(m_image).fileName()));
        return;
    }
    setTemporaryBreakpoint(place);
    // While running, the breakpoint alone stops the game.
    if (m_state == State::Paused)
        proceed(QStringLiteral("debug_continue"));
}

DebugSession::Target DebugSession::targetOf(const CodePlace &place) const
{
    // A HuCard bank by its offset in the ROM, so that the breakpoint holds in that bank only;
    // a CD program's RAM banks have no such offset and take the logical address.
    if (isCdBank(place.bank))
        return {QStringLiteral("cpu_addr"), hexDigits(place.address, 4), {}, false, false};
    return {QStringLiteral("rom"), hexDigits(romOffset(place.bank, place.address), 4), {}, false, false};
}

void DebugSession::setTemporaryBreakpoint(const CodePlace &place)
{
    const Target target = targetOf(place);
    // The same place again sends nothing.
    if (m_hasTemporary && m_temporary == target)
        return;
    // Run to cursor again before the game got there: only the last place is wanted.
    removeTemporaryBreakpoint();
    m_temporary = target;
    m_hasTemporary = true;
    // Where a sent breakpoint is already at the place, none is added, and
    // removeTemporaryBreakpoint then leaves it.
    if (!m_sent.contains(m_temporary))
        setBreakpoint(m_temporary);
}

void DebugSession::removeTemporaryBreakpoint()
{
    // Where the user has a breakpoint of their own, it stays.
    if (m_hasTemporary && !m_sent.contains(m_temporary))
        removeBreakpoint(m_temporary);
    m_hasTemporary = false;
}

void DebugSession::setBreakpoint(const Target &target)
{
    QJsonObject arguments{{"memory_area", target.area}};
    // Data breakpoints take read and write flags, code ones execute. An end address selects the
    // range tool.
    if (target.isData()) {
        arguments.insert("read", target.read);
        arguments.insert("write", target.write);
    } else {
        arguments.insert("execute", true);
    }
    QString tool = QStringLiteral("set_breakpoint");
    if (target.end.isEmpty()) {
        arguments.insert("address", target.address);
    } else {
        tool = QStringLiteral("set_breakpoint_range");
        arguments.insert("start_address", target.address);
        arguments.insert("end_address", target.end);
    }
    m_client->callTool(tool, arguments, [this](const McpClient::ToolReply &reply) {
        if (!reply.ok)
            emit message(QStringLiteral("The emulator: %1").arg(reply.error));
    });
}

void DebugSession::removeBreakpoint(const Target &target)
{
    QJsonObject arguments{{"address", target.address}, {"memory_area", target.area}};
    if (!target.end.isEmpty())
        arguments.insert("end_address", target.end);
    m_client->callTool(QStringLiteral("remove_breakpoint"), arguments, [this](const McpClient::ToolReply &reply) {
        if (!reply.ok)
            emit message(QStringLiteral("The emulator: %1").arg(reply.error));
    });
}

QSet<DebugSession::Target> DebugSession::wantedBreakpoints()
{
    QSet<Target> wanted;
    if (!m_breakpointSource)
        return wanted;
    const Breakpoints breakpoints = m_breakpointSource();
    for (auto it = breakpoints.cbegin(); it != breakpoints.cend(); ++it) {
        for (int line : it.value()) {
            // A line without code moves to the line codeForLine finds, and breakpointMoved reports
            // the move.
            const CodePlace place = m_symbols->codeForLine(it.key(), line);
            if (place.isValid()) {
                wanted.insert(targetOf(place));
                if (place.line != line)
                    emit breakpointMoved(it.key(), line, place.line);
                continue;
            }
            const QString key = QStringLiteral("%1:%2").arg(it.key()).arg(line);
            // Each file and line is reported once a session, keyed like "main.s:12".
            if (!m_reportedOutside.contains(key)) {
                m_reportedOutside.insert(key);
                emit message(QStringLiteral("The breakpoint on line %1 of %2 is outside any code of %3: "
                                            "it cannot stop there")
                                 .arg(line)
                                 .arg(it.key(), QFileInfo(m_image).fileName()));
            }
        }
    }
    // Two on the same bytes are one for the emulator, which keeps one breakpoint an address.
    QHash<QPair<int, int>, Target> data;
    for (const DataBreakpoint &breakpoint : dataBreakpoints()) {
        // Keyed by offset and size: one breakpoint reading and one writing bytes 0x10 to 0x11
        // become a single target at 0010 to 0011 with both flags set.
        Target &target = data[{breakpoint.offset, breakpoint.size}];
        target.area = QStringLiteral("wram");
        target.address = hexDigits(quint32(breakpoint.offset), 4);
        // A single byte has no end, so setBreakpoint uses the single-address tool.
        if (breakpoint.size > 1)
            target.end = hexDigits(quint32(breakpoint.offset + breakpoint.size - 1), 4);
        target.read = target.read || breakpoint.read;
        target.write = target.write || breakpoint.write;
    }
    for (const Target &target : std::as_const(data))
        wanted.insert(target);
    return wanted;
}

QList<DebugSession::DataBreakpoint> DebugSession::dataBreakpoints() const
{
    QList<DataBreakpoint> breakpoints = m_dataBreakpointSource ? m_dataBreakpointSource() : QList<DataBreakpoint>();
    breakpoints.removeIf([](const DataBreakpoint &breakpoint) {
        // Breakpoints with a negative offset, no bytes, bytes past maxAreaBytes or no access are
        // dropped before the count limit applies.
        return breakpoint.offset < 0 || breakpoint.size < 1 || breakpoint.offset + breakpoint.size > maxAreaBytes
            || !(breakpoint.read || breakpoint.write);
    });
    if (breakpoints.size() > maxDataBreakpoints)
        breakpoints.resize(maxDataBreakpoints);
    return breakpoints;
}

void DebugSession::updateBreakpoints()
{
    if (m_state == State::Idle)
        return;
    const QSet<Target> wanted = wantedBreakpoints();
    // Removed first: the emulator removes by address, and a data breakpoint whose accesses
    // changed is the old one removed and the new one set at the same address.
    for (const Target &target : std::as_const(m_sent)) {
        // The temporary breakpoint is left to its own functions in both loops.
        if (!wanted.contains(target) && !(m_hasTemporary && m_temporary == target))
            removeBreakpoint(target);
    }
    for (const Target &target : wanted) {
        if (!m_sent.contains(target) && !(m_hasTemporary && m_temporary == target))
            setBreakpoint(target);
    }
    // m_sent now holds every wanted breakpoint, whether sent just now or already there.
    m_sent = wanted;
}

void DebugSession::end(const QString &reason)
{
    if (m_state == State::Idle)
        return;
    // Polling and the emulator stop, then every piece of state of the session is cleared.
    m_poll.stop();
    m_client->stop();
    m_sent.clear();
    m_hasTemporary = false;
    m_proceeding = false;
    m_continued = false;
    m_place = {};
    m_areas.clear();
    m_workRam.clear();
    m_previousWorkRam.clear();
    m_workRamReads = 0;
    setState(State::Idle);
    // Listeners get the reason; stop gives an empty one.
    emit ended(reason);
}

void DebugSession::stop()
{
    end(QString());
}
