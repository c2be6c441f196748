// Any bytes as the emulator's answer to get_huc6280_status: no crash; registers read are in their
// ranges and make the dock's fourteen lines; registers that were not read make none; and what
// was read, written back as the emulator writes it, reads the same.
#include "core/cpuregisters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {
QString hex(int value)
{
    return QString::number(value, 16).toUpper();
}

QJsonObject statusOf(const CpuRegisters &registers)
{
    QJsonArray mprs;
    for (int index = 0; index < 8; ++index)
        mprs.append(QJsonObject{{"value", hex(registers.mpr[index])}, {"index", index}});
    return {{"A", hex(registers.a)}, {"X", hex(registers.x)}, {"Y", hex(registers.y)}, {"S", hex(registers.s)},
            {"P", hex(registers.p)}, {"PC", hex(registers.pc)}, {"MPR", mprs}};
}

bool same(const CpuRegisters &a, const CpuRegisters &b)
{
    return a.valid == b.valid && a.a == b.a && a.x == b.x && a.y == b.y && a.s == b.s && a.p == b.p && a.pc == b.pc
        && std::equal(std::begin(a.mpr), std::end(a.mpr), std::begin(b.mpr));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument answer = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const CpuRegisters registers = cpuRegistersFromJson(answer.object());
    const QStringList lines = registerLines(registers);
    if (!registers.valid) {
        if (!lines.isEmpty())
            std::abort();
        return 0;
    }
    for (const int byte : {registers.a, registers.x, registers.y, registers.s, registers.p, registers.pcBank()})
        if (byte < 0 || byte > 0xFF)
            std::abort();
    if (registers.pc < 0 || registers.pc > 0xFFFF || lines.size() != 14)
        std::abort();
    if (!same(cpuRegistersFromJson(statusOf(registers)), registers))
        std::abort();
    return 0;
}
