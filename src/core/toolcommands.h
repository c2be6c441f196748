#pragma once

#include <QString>
#include <array>

// The seven tool commands that the main window holds: typed by the user, used unchanged.
struct ToolCommands
{
    std::array<QString, 5> EmuPath; // settings keys emu0..emu4
    QString CcPath;                 // pcecc
    QString AsPath;                 // pceas

    bool operator==(const ToolCommands &other) const
    {
        return EmuPath == other.EmuPath && CcPath == other.CcPath && AsPath == other.AsPath;
    }
    bool operator!=(const ToolCommands &other) const { return !(*this == other); }
};
