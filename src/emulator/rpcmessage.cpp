/*
 * Sorts one line a JSON-RPC peer wrote into one of three kinds. A line that is no JSON object is
 * garbage, and an object with a method is the peer's own request. Anything else is an answer,
 * carrying either its result object or an error text.
 */
#include "emulator/rpcmessage.h"

#include <QJsonDocument>

RpcMessage parseRpcMessage(const QByteArray &line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return RpcGarbage{};
    const QJsonObject message = document.object();
    if (message.contains("method"))
        return RpcRequest{message.value("method").toString()};
    RpcAnswer answer;
    answer.id = message.value("id").toInteger(-1);
    RpcReply &reply = answer.reply;
    if (message.contains("error")) {
        const QJsonObject error = message.value("error").toObject();
        // An error of {"code": -32601} with no message reads "no message (error -32601)".
        reply.error = QStringLiteral("%1 (error %2)")
                          .arg(error.value("message").toString(QStringLiteral("no message")))
                          .arg(error.value("code").toInt());
    } else if (message.value("result").isObject()) {
        reply.ok = true;
        reply.result = message.value("result").toObject();
    } else {
        reply.error = QStringLiteral("an answer without a result");
    }
    return answer;
}
