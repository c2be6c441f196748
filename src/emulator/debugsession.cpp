#include "emulator/debugsession.h"

#include "core/debugemulator.h"
#include "core/hexnumbers.h"
#include "emulator/mcpclient.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {
const QString protocolVersion = QStringLiteral("2025-11-25");
constexpr int defaultPollMs = 16; // about once a frame, as the emulator answers
constexpr int missingFilesNamed = 3;
} // namespace

DebugSession::DebugSession(QObject *parent)
    : QObject(parent), m_client(new McpClient(this)), m_symbols(std::make_shared<const SymbolFile>())
{
    m_poll.setSingleShot(true);
    m_poll.setInterval(defaultPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DebugSession::poll);
    connect(m_client, &McpClient::failed, this, &DebugSession::end);
}

DebugSession::~DebugSession() = default;

QString DebugSession::symbolFileOf(const QString &imageFileName)
{
    const QFileInfo image(imageFileName);
    return image.dir().filePath(image.completeBaseName() + QStringLiteral(".sym"));
}

void DebugSession::setAnswerTimeout(int milliseconds)
{
    m_client->setAnswerTimeout(milliseconds);
}

void DebugSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool DebugSession::start(const QStringList &emulatorCommand, const QString &imageFileName,
                         const SymbolFiles::Parsed &symbols)
{
    stop();
    if (!symbols->isValid()) {
        emit message(symbols->error());
        return false;
    }
    m_image = QFileInfo(imageFileName).absoluteFilePath();
    m_symbols = symbols;
    const QStringList missing = m_symbols->missingSourceFiles();
    if (!missing.isEmpty()) {
        QString names = missing.mid(0, missingFilesNamed).join(QStringLiteral(", "));
        if (missing.size() > missingFilesNamed)
            names += QStringLiteral(" and %1 more").arg(missing.size() - missingFilesNamed);
        emit message(QStringLiteral("%1 names source files that are gone: %2")
                         .arg(QDir::toNativeSeparators(symbolFileOf(m_image)), names));
    }
    m_reportedOutside.clear();
    setState(State::Starting);
    m_client->start(emulatorCommand);
    m_client->request(QStringLiteral("initialize"),
                      {{"protocolVersion", protocolVersion},
                       {"capabilities", QJsonObject()},
                       {"clientInfo", QJsonObject{{"name", "Ostrel"}, {"version", OSTREL_VERSION}}}},
                      [this](const McpClient::Reply &reply) {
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
        // Loading clears the emulator's breakpoints.
        m_sent.clear();
        m_hasTemporary = false;
        m_proceeding = false;
        updateBreakpoints();
        proceed(QStringLiteral("debug_continue"));
    });
}

void DebugSession::reload(const SymbolFiles::Parsed &symbols)
{
    if (m_state == State::Idle || m_state == State::Starting)
        return;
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
    if (m_proceeding)
        return;
    m_proceeding = true;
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
        if (m_state != State::Running)
            return;
        if (!reply.ok) {
            end(QStringLiteral("The emulator: %1").arg(reply.error));
            return;
        }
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
        m_place = m_symbols->sourceForAddress(registers.pcBank(), quint16(registers.pc));
        removeTemporaryBreakpoint();
        setState(State::Paused);
        emit paused(m_place, m_registers);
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
    if (m_state == State::Paused)
        proceed(QStringLiteral("debug_continue"));
}

DebugSession::Target DebugSession::targetOf(const CodePlace &place) const
{
    // A HuCard bank by its offset in the ROM, so that the breakpoint holds in that bank only;
    // a CD program's RAM banks have no such offset and take the logical address.
    if (isCdBank(place.bank))
        return {QStringLiteral("cpu_addr"), hexDigits(place.address, 4)};
    return {QStringLiteral("rom"), hexDigits(romOffset(place.bank, place.address), 4)};
}

void DebugSession::setTemporaryBreakpoint(const CodePlace &place)
{
    const Target target = targetOf(place);
    if (m_hasTemporary && m_temporary == target)
        return;
    // Run to cursor again before the game got there: only the last place is wanted.
    removeTemporaryBreakpoint();
    m_temporary = target;
    m_hasTemporary = true;
    if (m_sent.contains(m_temporary))
        return;
    m_client->callTool(QStringLiteral("set_breakpoint"),
                       {{"address", m_temporary.address}, {"memory_area", m_temporary.area}, {"execute", true}},
                       [this](const McpClient::ToolReply &reply) {
                           if (!reply.ok)
                               emit message(QStringLiteral("The emulator: %1").arg(reply.error));
                       });
}

void DebugSession::removeTemporaryBreakpoint()
{
    // Where the user has a breakpoint of their own, it stays.
    if (m_hasTemporary && !m_sent.contains(m_temporary)) {
        m_client->callTool(QStringLiteral("remove_breakpoint"),
                           {{"address", m_temporary.address}, {"memory_area", m_temporary.area}},
                           [](const McpClient::ToolReply &) {});
    }
    m_hasTemporary = false;
}

QSet<DebugSession::Target> DebugSession::wantedBreakpoints()
{
    QSet<Target> wanted;
    if (!m_breakpointSource)
        return wanted;
    const Breakpoints breakpoints = m_breakpointSource();
    for (auto it = breakpoints.cbegin(); it != breakpoints.cend(); ++it) {
        for (int line : it.value()) {
            const CodePlace place = m_symbols->codeForLine(it.key(), line);
            if (place.isValid()) {
                wanted.insert(targetOf(place));
                if (place.line != line)
                    emit breakpointMoved(it.key(), line, place.line);
                continue;
            }
            const QString key = QStringLiteral("%1:%2").arg(it.key()).arg(line);
            if (!m_reportedOutside.contains(key)) {
                m_reportedOutside.insert(key);
                emit message(QStringLiteral("The breakpoint on line %1 of %2 is outside any code of %3: "
                                            "it cannot stop there")
                                 .arg(line)
                                 .arg(it.key(), QFileInfo(m_image).fileName()));
            }
        }
    }
    return wanted;
}

void DebugSession::updateBreakpoints()
{
    if (m_state == State::Idle)
        return;
    const QSet<Target> wanted = wantedBreakpoints();
    const auto reportError = [this](const McpClient::ToolReply &reply) {
        if (!reply.ok)
            emit message(QStringLiteral("The emulator: %1").arg(reply.error));
    };
    for (const Target &target : wanted) {
        if (!m_sent.contains(target) && !(m_hasTemporary && m_temporary == target))
            m_client->callTool(QStringLiteral("set_breakpoint"),
                               {{"address", target.address}, {"memory_area", target.area}, {"execute", true}},
                               reportError);
    }
    for (const Target &target : std::as_const(m_sent)) {
        if (!wanted.contains(target) && !(m_hasTemporary && m_temporary == target))
            m_client->callTool(QStringLiteral("remove_breakpoint"),
                               {{"address", target.address}, {"memory_area", target.area}}, reportError);
    }
    m_sent = wanted;
}

void DebugSession::end(const QString &reason)
{
    if (m_state == State::Idle)
        return;
    m_poll.stop();
    m_client->stop();
    m_sent.clear();
    m_hasTemporary = false;
    m_proceeding = false;
    m_place = {};
    setState(State::Idle);
    emit ended(reason);
}

void DebugSession::stop()
{
    end(QString());
}
