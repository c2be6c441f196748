#pragma once

#include "core/settingslocation.h"
#include "core/toolcommands.h"

#include <QString>

// The settings file beside the running program, named after it.
QString SettingsFileName();

// The settings file of the seven tool commands: which file it is (read and written), reading
// and writing it, and whether the commands changed since they were last loaded or saved.
class SettingsStore
{
public:
    // Looks up the places from the program's path and the environment.
    SettingsStore();
    // For tests: the places given.
    explicit SettingsStore(SettingsPlaces places);

    // Chosen anew at each use: Save options may create the user's file, a folder may become
    // writable.
    SettingsFiles files() const;

    // Applies the file to the commands. No settings file, or one that is no regular file or
    // cannot be opened at all, is no error: nothing changes. Throws Exception::cannotOpen when
    // it cannot be read.
    void load(ToolCommands &commands);
    // Replaces the settings file with the seven commands, the old file kept whole on failure;
    // the user's own folder is made first when it is the one written. Throws
    // Exception::cannotCreate or Exception::writeError.
    void save(const ToolCommands &commands);

    // The commands differ from those last loaded or saved.
    bool changedSinceStored(const ToolCommands &commands) const;

private:
    SettingsPlaces m_places;
    ToolCommands m_stored; // as last loaded or saved
};
