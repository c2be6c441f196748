/*
 * Reads the emulator's paused-CPU status from JSON into CpuRegisters and turns them into text
 * lines. cpuRegistersFromJson sets valid only when every register and all eight MPR entries parse
 * as hex within range. registerLines gives no lines for an invalid set, so a caller can pass any
 * result straight through.
 */
#include "core/cpuregisters.h"

#include "core/hexnumbers.h"

#include <QJsonArray>

namespace {
bool readHex(const QJsonObject &object, const char *key, int limit, int &value)
{
    // A leading '$' is optional: "$1F" and "1F" both give 31. A missing key gives empty text,
    // which fails to parse and leaves value untouched.
    QString text = object.value(QLatin1String(key)).toString().trimmed();
    if (text.startsWith(QLatin1Char('$')))
        text.remove(0, 1);
    bool ok = false;
    const uint number = text.toUInt(&ok, 16);
    if (!ok || number > uint(limit))
        return false;
    value = int(number);
    return true;
}

} // namespace

CpuRegisters cpuRegistersFromJson(const QJsonObject &status)
{
    CpuRegisters registers;
    // The && chain stops at the first failure, and the registers after it keep their zero
    // defaults.
    bool ok = readHex(status, "A", 0xff, registers.a) && readHex(status, "X", 0xff, registers.x)
        && readHex(status, "Y", 0xff, registers.y) && readHex(status, "S", 0xff, registers.s)
        && readHex(status, "P", 0xff, registers.p) && readHex(status, "PC", 0xffff, registers.pc);
    const QJsonArray mprs = status.value(QLatin1String("MPR")).toArray();
    ok = ok && mprs.size() == 8;
    for (int i = 0; ok && i < 8; ++i) {
        const QJsonObject entry = mprs.at(i).toObject();
        // Without an "index" key the entry's position is used; a repeated index overwrites one MPR
        // and leaves another at 0.
        const int index = entry.value(QLatin1String("index")).toInt(i);
        ok = index >= 0 && index < 8 && readHex(entry, "value", 0xff, registers.mpr[index]);
    }
    registers.valid = ok;
    return registers;
}

QString flagsText(int p)
{
    // Bit 7 maps to letters[0], 'N', and bit 0 to 'C': p = $81 gives "N - - - - - - C".
    static const char letters[] = "NVTBDIZC";
    QString text;
    for (int bit = 7; bit >= 0; --bit) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += (p & (1 << bit)) ? QLatin1Char(letters[7 - bit]) : QLatin1Char('-');
    }
    return text;
}

QStringList registerLines(const CpuRegisters &registers)
{
    if (!registers.valid)
        return {};
    QStringList lines{QStringLiteral("A %1").arg(dollarHex(registers.a, 2)), QStringLiteral("X %1").arg(dollarHex(registers.x, 2)),
                      QStringLiteral("Y %1").arg(dollarHex(registers.y, 2)), QStringLiteral("S %1").arg(dollarHex(registers.s, 2)),
                      QStringLiteral("P %1 %2").arg(dollarHex(registers.p, 2), flagsText(registers.p)),
                      QStringLiteral("PC %1").arg(dollarHex(registers.pc, 4))};
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("MPR%1 %2").arg(i).arg(dollarHex(registers.mpr[i], 2));
    return lines;
}
