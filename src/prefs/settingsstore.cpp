#include "prefs/settingsstore.h"

#include "core/filestore.h"
#include "core/settingsfile.h"

#include <QFile>
#include <cstdio>

QString SettingsStore::fileName() const
{
    return SettingsFileName();
}

void SettingsStore::load(ToolCommands &commands) const
{
    const QString file = fileName();
    std::FILE *probe = std::fopen(QFile::encodeName(file).constData(), "r");
    if (!probe)
        return;
    std::fclose(probe);
    readSettings(readWholeFile(file), commands);
}

void SettingsStore::save(const ToolCommands &commands) const
{
    writeWholeFile(fileName(), formatSettings(commands));
}
