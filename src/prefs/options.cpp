// The main window's settings-file commands.
#include "core/filestore.h"
#include "core/settingsfile.h"
#include "shell/form1.h"

#include <QFile>
#include <cstdio>

void TForm1::LoadOptions()
{
    const QString fileName = SettingsFileName();
    // No settings file, or one that cannot be opened at all, is no error: nothing changes.
    std::FILE *probe = std::fopen(QFile::encodeName(fileName).constData(), "r");
    if (!probe)
        return;
    std::fclose(probe);
    readSettings(readWholeFile(fileName), *this);
}

void TForm1::SaveOptions()
{
    writeWholeFile(SettingsFileName(), formatSettings(*this));
}

void TForm1::Loadoptions1Click(QObject *)
{
    ShowStatus(QStringLiteral("Loading preferences..."));
    LoadOptions();
    ShowStatus(QStringLiteral("Preferences loaded."));
}

void TForm1::Saveoptions1Click(QObject *)
{
    ShowStatus(QStringLiteral("Saving preferences..."));
    SaveOptions();
    ShowStatus(QStringLiteral("Preferences saved."));
}
