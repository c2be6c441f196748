#pragma once

#include "core/toolcommands.h"

#include <QString>

// The settings file of the seven tool commands: which file it is, reading and writing it.
class SettingsStore
{
public:
    // The settings file: the executable's path with ".ini" for its extension.
    QString fileName() const;

    // Applies the settings file to the commands. No settings file, or one that cannot be opened
    // at all, is no error: nothing changes. Throws Exception::cannotOpen when it cannot be read.
    void load(ToolCommands &commands) const;
    // Replaces the settings file with the seven commands, the old file kept whole on failure.
    // Throws Exception::cannotCreate or Exception::writeError.
    void save(const ToolCommands &commands) const;
};
