// One line of the emulator's JSON-RPC output, read: an answer to one of our requests, a request
// or notification of its own, or something that is not JSON-RPC at all.
#include "emulator/rpcmessage.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Flattens any parse result into one string, so each row compares a single QString: "garbage",
// "request <method>", or "answer <id>" with either the compact result or "failed:" and the error
// text.
QString describe(const RpcMessage &message)
{
    if (std::holds_alternative<RpcGarbage>(message))
        return QStringLiteral("garbage");
    if (const auto *request = std::get_if<RpcRequest>(&message))
        return QStringLiteral("request %1").arg(request->method);
    const RpcAnswer &answer = std::get<RpcAnswer>(message);
    const QString said = answer.reply.ok
        ? QString::fromUtf8(QJsonDocument(answer.reply.result).toJson(QJsonDocument::Compact))
        : QStringLiteral("failed: ") + answer.reply.error;
    return QStringLiteral("answer %1 %2").arg(answer.id).arg(said);
}
} // namespace

class TestRpcMessage : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestRpcMessage::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("a result") << QByteArray(R"({"jsonrpc":"2.0","id":7,"result":{"content":[]}})")
                              << R"(answer 7 {"content":[]})";
    QTest::newRow("an error") << QByteArray(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found"}})")
                              << "answer 3 failed: Method not found (error -32601)";
    // An error that is no object still fails the answer, with code 0 and "no message".
    QTest::newRow("an error without its words")
        << QByteArray(R"({"id":3,"error":5})") << "answer 3 failed: no message (error 0)";
    // When both are present, the error decides the answer.
    QTest::newRow("an error wins over a result")
        << QByteArray(R"({"id":3,"result":{},"error":{"code":1,"message":"m"}})") << "answer 3 failed: m (error 1)";
    QTest::newRow("neither") << QByteArray(R"({"id":4})") << "answer 4 failed: an answer without a result";
    QTest::newRow("a result that is no object")
        << QByteArray(R"({"id":4,"result":[1]})") << "answer 4 failed: an answer without a result";
    // A string id is no integer, so the answer carries -1.
    QTest::newRow("no id, or one that is no integer")
        << QByteArray(R"({"id":"7","result":{}})") << "answer -1 {}";
    // A method makes it the emulator's own request, even with an id and a result.
    QTest::newRow("the emulator's own request, whatever its id")
        << QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"roots/list","result":{}})") << "request roots/list";
    // No id and a method: also a request.
    QTest::newRow("a notification") << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/message"})")
                                    << "request notifications/message";
    QTest::newRow("not JSON") << QByteArray("Segmentation fault") << "garbage";
    QTest::newRow("JSON, but no object") << QByteArray("[1,2]") << "garbage";
    // Truncated JSON is garbage, not a partial answer.
    QTest::newRow("cut short") << QByteArray(R"({"id":1,"result":{)") << "garbage";
}

void TestRpcMessage::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    QCOMPARE(describe(parseRpcMessage(line)), message);
}

QTEST_GUILESS_MAIN(TestRpcMessage)
#include "test_rpcmessage.moc"
