// The main window's settings-file commands.
#include "core/filestore.h"
#include "core/settingsfile.h"
#include "shell/form1.h"

void TForm1::LoadOptions()
{
    const QString fileName = SettingsFileName();
    // No settings file, or one that cannot be opened at all, is no error: nothing changes.
    // Neither is one that is not a regular file, which is never opened.
    if (!canOpenForReading(fileName))
        return;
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
