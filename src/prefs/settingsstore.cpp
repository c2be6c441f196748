#include "prefs/settingsstore.h"

#include "core/filestore.h"
#include "core/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

QString SettingsFileName()
{
    return SettingsFileName(QCoreApplication::applicationFilePath());
}

namespace {
const QString ownFile = QStringLiteral("ostrel/ostrel.ini");

SettingsPlaces placesFromEnvironment()
{
    SettingsPlaces places;
    places.besideProgram = SettingsFileName();
    places.user = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(ownFile);
    // The user's folder comes first in the list, then those of $XDG_CONFIG_DIRS.
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1))
        places.system << QDir(folder).filePath(ownFile);
    return places;
}

// What the program can really do, root included: access() answers EROFS on a read-only mount.
bool canWrite(const QString &settingsFile)
{
    const QFileInfo info(settingsFile);
    const QString target = info.exists() ? settingsFile : info.absolutePath();
    return ::access(QFile::encodeName(target).constData(), W_OK) == 0;
}

bool isRegularFile(const QString &fileName)
{
    return QFileInfo(fileName).isFile();
}
} // namespace

SettingsStore::SettingsStore() : SettingsStore(placesFromEnvironment())
{
}

SettingsStore::SettingsStore(SettingsPlaces places) : m_places(std::move(places))
{
}

SettingsFiles SettingsStore::files() const
{
    return chooseSettingsFiles(m_places, canWrite(m_places.besideProgram), isRegularFile);
}

void SettingsStore::load(ToolCommands &commands)
{
    const QString file = files().read;
    // No settings file, or one that cannot be opened at all, is no error; neither is one that
    // is not a regular file (a FIFO would block the probe), which is never opened.
    if (!canOpenForReading(file))
        return;
    readSettings(readWholeFile(file), commands);
    m_stored = commands;
}

void SettingsStore::save(const ToolCommands &commands)
{
    const QString file = files().write;
    if (file == m_places.user)
        QDir().mkpath(QFileInfo(file).absolutePath());
    writeWholeFile(file, formatSettings(commands));
    m_stored = commands;
}

bool SettingsStore::changedSinceStored(const ToolCommands &commands) const
{
    return commands != m_stored;
}
