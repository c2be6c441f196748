// Any line from the emulator as a JSON-RPC message: no crash; only a JSON object is anything but
// garbage; one that names a method is never taken for an answer; a failed answer says why; and
// an answer, written again, reads as the same answer.
#include "emulator/rpcmessage.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    const RpcMessage message = parseRpcMessage(line);
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (std::holds_alternative<RpcGarbage>(message) != !document.isObject())
        std::abort();
    if (!document.isObject())
        return 0;
    const bool namesMethod = document.object().contains(QLatin1String("method"));
    if (std::holds_alternative<RpcRequest>(message) != namesMethod)
        std::abort();
    const auto *answer = std::get_if<RpcAnswer>(&message);
    if (!answer)
        return 0;
    if (answer->reply.ok == !answer->reply.error.isEmpty())
        std::abort();
    if (!answer->reply.ok)
        return 0;
    const QJsonObject written{{"jsonrpc", "2.0"}, {"id", answer->id}, {"result", answer->reply.result}};
    const RpcMessage reread = parseRpcMessage(QJsonDocument(written).toJson(QJsonDocument::Compact));
    const auto *again = std::get_if<RpcAnswer>(&reread);
    if (!again || again->id != answer->id || !again->reply.ok || again->reply.result != answer->reply.result)
        std::abort();
    return 0;
}
