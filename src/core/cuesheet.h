#pragma once

#include <QByteArray>
#include <QStringList>

// The files a CD image's cue sheet names on its FILE lines (the data and audio tracks), as
// written there: quoted or bare, relative to the sheet's folder or absolute; a name that is not
// UTF-8 read as Latin-1, and '\' as '/'. Empty for a text that names none.
QStringList cueSheetFiles(const QByteArray &sheet);
