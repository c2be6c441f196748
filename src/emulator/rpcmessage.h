#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <variant>

// One line that a JSON-RPC 2.0 peer wrote, read.

// The answer to a request: the result, or the error's text.
struct RpcReply
{
    bool ok = false;
    QJsonObject result;
    QString error;
};

// An answer to the request with this id; -1 when it carries no integer id.
struct RpcAnswer
{
    qint64 id = -1;
    RpcReply reply;
};

// A request or notification of the peer's own: it names a method.
struct RpcRequest
{
    QString method;
};

// A line that is not a JSON object.
struct RpcGarbage
{
};

using RpcMessage = std::variant<RpcAnswer, RpcRequest, RpcGarbage>;

RpcMessage parseRpcMessage(const QByteArray &line);
