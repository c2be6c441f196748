// The call stack as the debugger shows it: the emulator's logical addresses placed in the banks
// mapped at the stop, named by the source's enclosing function rather than by the nearest label
// of the symbol file, which for hucc's code is often another file's.
#include "support/fixtures.h"
#include "core/callstack.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class TestCallStack : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void deepStackIsCut();
};

namespace {
// The HuCard's first banks as the startup code maps them: bank 1 at $C000, bank 0 at $E000.
CpuRegisters registersAt(int pc)
{
    CpuRegisters registers;
    registers.valid = true;
    registers.pc = pc;
    const int mpr[8] = {0xFF, 0xF8, 0, 0, 0, 0, 1, 0};
    std::copy(std::begin(mpr), std::end(mpr), registers.mpr);
    return registers;
}
} // namespace

void TestCallStack::frames_data()
{
    QTest::addColumn<int>("pc");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QStringList>("expected"); // "function file line" per frame; line 0: no source line

    QTest::newRow("the PC's own frame, nothing called") << 0xCB69 << "[]" << QStringList{"main tutorial1.c 8"};
    QTest::newRow("a call from main's bank-1 code, named by its source")
        << 0xCB69 << R"([{"function": "$FFB3", "source": "$CB5D", "return": "$CB60", "symbol": "_main"}])"
        << QStringList{"main tutorial1.c 8", "main tutorial1.c 6"};
    QTest::newRow("the far-call stub in bank 0")
        << 0xCB69 << R"([{"function": "$C000", "source": "$FFB3", "return": "$FFB6"}])"
        << QStringList{"main tutorial1.c 8", "main tutorial1.c 4"};
    QTest::newRow("addresses without $, and entries that are no address")
        << 0xCB69 << R"([{"source": "CB5D"}, {"source": "zz"}, {"source": "12345"}, {}, 7])"
        << QStringList{"main tutorial1.c 8", "main tutorial1.c 6"};
    QTest::newRow("RAM with no source: the nearest label")
        << 0x2098 << R"([{"source": "$4000"}])" << QStringList{"spr_ptr  0", "core_boot core-startup.asm 252"};
    QTest::newRow("no label before it: the address") << 0xCB69 << R"([{"source": "$0000"}])"
                                                     << QStringList{"main tutorial1.c 8", "$0000  0"};
}

void TestCallStack::frames()
{
    QFETCH(int, pc);
    QFETCH(QString, stack);
    QFETCH(QStringList, expected);
    const SymbolFile symbols = SymbolFile::read(fixture(QStringLiteral("pce-toolchain/tutorial1.sym")));
    QVERIFY(symbols.isValid());
    const QJsonObject answer{{"stack", QJsonDocument::fromJson(stack.toUtf8()).array()}};
    QStringList shown;
    for (const CallFrame &frame : callFramesFromJson(answer, registersAt(pc), symbols)) {
        shown << QStringLiteral("%1 %2 %3").arg(frame.function, QFileInfo(frame.place.fileName).fileName()).arg(frame.place.line);
    }
    QCOMPARE(shown, expected);
}

void TestCallStack::deepStackIsCut()
{
    const SymbolFile symbols = SymbolFile::read(fixture(QStringLiteral("pce-toolchain/tutorial1.sym")));
    QJsonArray stack;
    for (int i = 0; i < 100000; ++i)
        stack.append(QJsonObject{{"source", "$CB5D"}});
    QCOMPARE(callFramesFromJson({{"stack", stack}}, registersAt(0xCB69), symbols).size(), maxCallFrames);
}

QTEST_GUILESS_MAIN(TestCallStack)
#include "test_callstack.moc"
