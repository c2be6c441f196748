#pragma once

#include "emulator/rpcmessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class ProcessGroup;
class QProcess;

// A JSON-RPC 2.0 client of a program that serves on its stdin and stdout, one message per line,
// as Geargrafx does when started with --mcp-stdio. Everything is asynchronous: answers come to
// the handler given with each request, nothing waits. A program that crashes, writes something
// that is not JSON-RPC or leaves a request unanswered past the time-out ends the connection
// with failed(); the program and its whole process group are ended then, and when the client
// goes.
class McpClient : public QObject
{
    Q_OBJECT

public:
    using Reply = RpcReply;
    // A tool's answer: the JSON in its first text content, parsed, or what went wrong (a
    // JSON-RPC error, isError, or a text that is no JSON object).
    struct ToolReply
    {
        bool ok = false;
        QJsonObject value;
        QString error;
    };
    // A tool's picture: the bytes of its first image content, decoded from base64, with their
    // MIME type; or what went wrong (the tool answers its errors as text).
    struct ImageReply
    {
        bool ok = false;
        QByteArray bytes;
        QString error;
    };
    using ReplyHandler = std::function<void(const Reply &)>;
    using ToolHandler = std::function<void(const ToolReply &)>;
    using ImageHandler = std::function<void(const ImageReply &)>;

    explicit McpClient(QObject *parent = nullptr);
    ~McpClient() override;

    // Starts the program (first word) with its arguments in a process group of its own.
    void start(const QStringList &command);
    bool isRunning() const { return m_process != nullptr; }
    // The program's process, 0 when none runs.
    qint64 processId() const;

    void request(const QString &method, const QJsonObject &params, ReplyHandler handler);
    void notify(const QString &method);
    void callTool(const QString &name, const QJsonObject &arguments, ToolHandler handler);
    void callImageTool(const QString &name, const QJsonObject &arguments, ImageHandler handler);

    // Ends the program and its group: SIGTERM, then SIGKILL after a grace period. Emits nothing;
    // handlers of pending requests are dropped.
    void stop();

    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }

signals:
    // The connection ended without stop(): the program could not start, crashed, exited, wrote
    // garbage or stopped answering. `message` says which, for the user.
    void failed(const QString &message);

private:
    void readAnswers();
    void handleLine(const QByteArray &line);
    void checkDeadlines();
    void processEnded(int exitCode, bool crashed);
    void fail(const QString &message);
    void write(const QJsonObject &message);

    struct Pending
    {
        QString method;
        ReplyHandler handler;
        QElapsedTimer age;
    };

    ProcessGroup *m_group = nullptr;
    QProcess *m_process = nullptr; // the program's, in m_group, while it is connected
    QString m_program;
    QByteArray m_buffer;
    QByteArray m_errorTail; // the end of the program's stderr, for a crash report
    QHash<qint64, Pending> m_pending;
    qint64 m_nextId = 1;
    int m_answerTimeout = 5000;
    QTimer m_watchdog;
};
