/*
 * Runs the emulator as a child process and speaks JSON-RPC with it over standard input and output,
 * one compact JSON object per line. request() numbers each call and keeps its handler and age in
 * m_pending; readAnswers() splits the output into lines, and handleLine() matches each answer back
 * to its handler by id. A watchdog timer checks those ages while any answer is awaited. callTool()
 * and callImageTool() unwrap a tool's first content into a JSON object or image bytes. A failed
 * start, an exit, garbage, an overlong line or a timeout all go through fail(), which stops the
 * process and emits failed() once.
 */
#include "emulator/mcpclient.h"

#include "core/processgroup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QProcess>

#include <utility>

namespace {
// A line longer than this without its end is no answer of a debugger; the largest real ones
// (disassembly, memory) stay far below.
constexpr qsizetype maxLineBytes = qsizetype(16) << 20;
// Only this many trailing bytes of the emulator's standard error are kept, to quote when it ends.
constexpr qsizetype errorTailBytes = 2000;
constexpr int stopGraceMs = 500;

// Keeps at most 120 bytes, collapses whitespace and marks a cut: a 300-byte line gives its first
// 120 bytes, simplified, plus "...".
QString shortened(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes.left(120)).simplified();
    if (bytes.size() > 120)
        text += QStringLiteral("...");
    return text;
}

// What a tool said went wrong in a text content: the "error" of its JSON, else the text itself.
QString toolError(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QString said = document.isObject() ? document.object().value("error").toString() : QString();
    const QString error = said.isEmpty() ? text.simplified() : said;
    // Whitespace-only or empty text with no "error" field still yields a message.
    return error.isEmpty() ? QStringLiteral("the tool reported an error") : error;
}

} // namespace

McpClient::McpClient(QObject *parent) : QObject(parent)
{
    // Checks every 50 ms, but only while requests wait: request() starts the timer, and
    // handleLine() and stop() stop it.
    m_watchdog.setInterval(50);
    connect(&m_watchdog, &QTimer::timeout, this, &McpClient::checkDeadlines);
}

McpClient::~McpClient()
{
    // Quit: no event loop is left to wait in, and the group ends at once.
    delete m_group;
}

qint64 McpClient::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void McpClient::start(const QStringList &command)
{
    // Stopping first drops any earlier process and its pending handlers; the buffers are cleared
    // so no partial line or old error text carries over.
    stop();
    m_program = command.value(0);
    m_buffer.clear();
    m_errorTail.clear();
    m_group = new ProcessGroup(this);
    m_group->setStopGrace(stopGraceMs);
    QProcess *process = m_process = &m_group->process();
    process->setProgram(m_program);
    process->setArguments(command.mid(1));
    connect(process, &QProcess::readyReadStandardOutput, this, &McpClient::readAnswers);
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        // Appends, then trims back to the tail, so the buffer never stays above errorTailBytes.
        m_errorTail += process->readAllStandardError();
        if (m_errorTail.size() > errorTailBytes)
            m_errorTail = m_errorTail.right(errorTailBytes);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failure to start is reported here; a process that ran and then died is reported
        // through finished.
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("Could not start the emulator %1: %2").arg(m_program, process->errorString()));
    });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        processEnded(exitCode, status == QProcess::CrashExit);
    });
    m_group->start();
}

void McpClient::write(const QJsonObject &message)
{
    if (!m_process)
        return;
    // Compact JSON holds no raw newline, so each message is exactly one line, the unit
    // readAnswers() splits on.
    m_process->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

void McpClient::request(const QString &method, const QJsonObject &params, ReplyHandler handler)
{
    if (!m_process)
        return;
    // Ids only rise, so each pending answer has its own key; the age timer starts at sending and
    // checkDeadlines() measures it.
    const qint64 id = m_nextId++;
    Pending pending{method, std::move(handler), {}};
    pending.age.start();
    m_pending.insert(id, std::move(pending));
    write({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    m_watchdog.start();
}

void McpClient::notify(const QString &method)
{
    // No id is sent, so no answer is expected and nothing is kept pending.
    write({{"jsonrpc", "2.0"}, {"method", method}});
}

void McpClient::callTool(const QString &name, const QJsonObject &arguments, ToolHandler handler)
{
    request(QStringLiteral("tools/call"), {{"name", name}, {"arguments", arguments}},
            [name, handler = std::move(handler)](const Reply &reply) {
                ToolReply tool;
                // A transport error is passed on as it is; every tool-level error below gets the
                // tool's name in front, e.g. "peek: no such area".
                if (!reply.ok) {
                    tool.error = reply.error;
                    handler(tool);
                    return;
                }
                // The tool's own answer is JSON again, as the text of the first content.
                const QString text = reply.result.value("content").toArray().at(0).toObject().value("text").toString();
                QJsonParseError parseError;
                const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
                // The flag is checked before the parse, so a flagged error whose text is a JSON
                // object is still an error.
                if (reply.result.value("isError").toBool()) {
                    tool.error = toolError(text);
                } else if (!document.isObject()) {
                    tool.error =
                        QStringLiteral("an answer that is not a JSON object: %1").arg(shortened(text.toUtf8()));
                } else {
                    tool.ok = true;
                    tool.value = document.object();
                }
                if (!tool.ok)
                    tool.error = QStringLiteral("%1: %2").arg(name, tool.error);
                handler(tool);
            });
}

void McpClient::callImageTool(const QString &name, const QJsonObject &arguments, ImageHandler handler)
{
    request(QStringLiteral("tools/call"), {{"name", name}, {"arguments", arguments}},
            [name, handler = std::move(handler)](const Reply &reply) {
                ImageReply image;
                if (!reply.ok) {
                    image.error = reply.error;
                    handler(image);
                    return;
                }
                const QJsonObject content = reply.result.value("content").toArray().at(0).toObject();
                if (content.value("type").toString() != QLatin1String("image") || reply.result.value("isError").toBool()) {
                    // Its errors come as text, flagged or not.
                    image.error = toolError(content.value("text").toString());
                } else {
                    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
                        content.value("data").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                    // Decoding aborts on any character that is not base64, and empty data counts
                    // as a failure too.
                    image.ok = decoded && !decoded.decoded.isEmpty();
                    image.bytes = decoded.decoded;
                    if (!image.ok)
                        image.error = QStringLiteral("an image that is not base64");
                }
                if (!image.ok)
                    image.error = QStringLiteral("%1: %2").arg(name, image.error);
                handler(image);
            });
}

void McpClient::readAnswers()
{
    // A handler run from handleLine() may stop or even destroy this client; the pointer and
    // m_process checks end the loop before freed members are touched.
    QPointer<McpClient> alive(this);
    m_buffer += m_process->readAllStandardOutput();
    qsizetype start = 0;
    while (alive && m_process) {
        const qsizetype end = m_buffer.indexOf('\n', start);
        if (end < 0)
            break;
        // Trimming accepts "\r\n" endings; blank lines are skipped.
        const QByteArray line = m_buffer.mid(start, end - start).trimmed();
        start = end + 1;
        if (!line.isEmpty())
            handleLine(line);
    }
    if (!alive || !m_process)
        return;
    // Consumed lines are removed only after the loop; what is left is a partial line waiting for
    // more output.
    m_buffer.remove(0, start);
    // Only the unfinished remainder is measured, so a chunk with many lines is fine; one line past
    // 16 MB without its end ends the session.
    if (m_buffer.size() > maxLineBytes)
        fail(QStringLiteral("The emulator wrote a line of more than %1 MB: it is not answering as a debugger")
                 .arg(maxLineBytes >> 20));
}

void McpClient::handleLine(const QByteArray &line)
{
    const RpcMessage message = parseRpcMessage(line);
    if (std::holds_alternative<RpcGarbage>(message)) {
        fail(QStringLiteral("The emulator answered something that is not JSON-RPC: %1").arg(shortened(line)));
        return;
    }
    const auto *answer = std::get_if<RpcAnswer>(&message);
    const auto it = answer ? m_pending.find(answer->id) : m_pending.end();
    // Entries exist only for answers, so the emulator's own requests and notifications fall
    // through here.
    if (it == m_pending.end())
        return; // a request or notification of its own, or an answer to a request given up
    // Copied and erased before the handler runs, so a handler that sends new requests or stops the
    // client does not touch this entry.
    const Pending pending = it.value();
    m_pending.erase(it);
    if (m_pending.isEmpty())
        m_watchdog.stop();
    if (pending.handler)
        pending.handler(answer->reply);
}

void McpClient::checkDeadlines()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->age.elapsed() > m_answerTimeout) {
            fail(QStringLiteral("The emulator stopped answering: no answer to %1 within %2 s")
                     .arg(it->method)
                     .arg(m_answerTimeout / 1000.0));
            // Return at once: fail() has cleared m_pending, so the iterator must not be advanced.
            return;
        }
    }
}

void McpClient::processEnded(int exitCode, bool crashed)
{
    // Closing its window ends it with 0: the user's doing, and its log has nothing to explain.
    if (!crashed && exitCode == 0) {
        fail(QStringLiteral("The emulator was closed"));
        return;
    }
    // Otherwise the last three lines of its error output follow; with exit code 3 and "a\nb\nc\nd"
    // the message ends "it said: b\nc\nd".
    QString message = crashed ? QStringLiteral("The emulator crashed")
                              : QStringLiteral("The emulator ended (exit code %1)").arg(exitCode);
    const QString said = QString::fromUtf8(m_errorTail).trimmed();
    if (!said.isEmpty())
        message += QStringLiteral("; it said: %1").arg(said.section(QLatin1Char('\n'), -3));
    fail(message);
}

void McpClient::fail(const QString &message)
{
    // After the first fault m_process is null, so later faults emit nothing more.
    if (!m_process)
        return;
    // Stopping before the signal lets a slot that calls start() again begin from a fresh state.
    stop();
    emit failed(message);
}

void McpClient::stop()
{
    // Waiting handlers are dropped without being called.
    m_pending.clear();
    m_watchdog.stop();
    if (!m_group)
        return;
    // Cleared first so write(), request() and readAnswers() ignore the old process from here on.
    m_process = nullptr;
    // A server on stdio may take the end of its input as its cue to leave.
    m_group->process().closeWriteChannel();
    // Ends on its own time, perhaps after this client is gone.
    std::exchange(m_group, nullptr)->discard();
}
