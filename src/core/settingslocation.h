#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Where the settings file is. The file beside the program stays the settings file wherever it
// can be written: a copy in a folder of the user's. Where it cannot (a system-wide install),
// the user's own file is written, and the first that exists of the user's file, the file beside
// the program and the system-wide defaults is read.
struct SettingsPlaces
{
    QString besideProgram; // the executable's path with ".ini" for its extension
    QString user;          // $XDG_CONFIG_HOME/ostrel/ostrel.ini
    QStringList system;    // ostrel/ostrel.ini in each of $XDG_CONFIG_DIRS, in order
};

struct SettingsFiles
{
    QString read;  // what start-up and Load options read; it may not exist
    QString write; // what Save options writes
};

// `exists` tells whether a settings file exists as a regular file.
SettingsFiles chooseSettingsFiles(const SettingsPlaces &places, bool besideProgramWritable,
                                  const std::function<bool(const QString &)> &exists);
