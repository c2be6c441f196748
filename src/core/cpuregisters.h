#pragma once

#include <QJsonObject>
#include <QStringList>

// The HuC6280's registers as the emulator reports them when paused (get_huc6280_status: hex
// texts "A", "X", "Y", "S", "P", "PC" and eight "MPR" entries), and their text for the
// registers dock, one register a line, as a screen reader reads them: "PC $CB5D".
struct CpuRegisters
{
    bool valid = false;
    int a = 0, x = 0, y = 0, s = 0, p = 0;
    int pc = 0;
    int mpr[8] = {};

    // The bank mapped where the PC is: MPR n maps the logical addresses n * $2000 on.
    int pcBank() const { return mpr[(pc >> 13) & 7]; }
};

CpuRegisters cpuRegistersFromJson(const QJsonObject &status);

// "N V T B D I Z C": the letter of each flag that is set, '-' for one that is clear.
QString flagsText(int p);

QStringList registerLines(const CpuRegisters &registers);
