#pragma once

#include <QByteArray>
#include <QStringList>

// The files a CD image's cue sheet names on its FILE lines (the data and audio tracks), as
// written there: quoted or bare, relative to the sheet's folder or absolute. Empty for a text
// that names none.
QStringList cueSheetFiles(const QByteArray &sheet);
