#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>

// A folder that make builds: where Build project runs `make -w`.
struct Project
{
    QString folder;   // absolute, cleaned
    QString makefile; // the name make reads there: GNUmakefile, makefile or Makefile
};

// The project of a folder: the nearest folder, from it upwards to the root, that holds a
// GNUmakefile, makefile or Makefile, the one make itself would read first. None when no folder
// holds one.
std::optional<Project> findProject(const QString &folder);

// When a build last wrote an image. A cue sheet is often written once by hand while the tracks
// it names are rebuilt, so it is as new as the newest of itself and its tracks. None for an image
// that does not exist, and for a sheet that names no track or a missing one: no emulator can
// start it.
std::optional<QDateTime> imageBuiltAt(const QFileInfo &image);

// The newest ROM image that a build left in a folder: a .pce, a SuperGrafx .sgx or a CD's .cue
// sheet (emulators take the cue, never the .iso it names; a sheet is as new as its newest track,
// and one whose tracks are missing is none) in the folder itself, else the newest in its
// subfolders, hidden ones left out, down to a bounded depth and number of entries. Empty when
// there is none.
QString newestImageIn(const QString &folder);

// The image a run command starts for a saved source file: its own (RomImageName) when that
// exists; else the newest image of its make project, or outside any project the newest of its
// own name (a .sgx, a .cue); else its own after all, so that the emulator says what is missing.
QString imageToRun(const QString &sourceFile);

// Whether an image and its symbol file were built from the source as it is on disk: both exist
// and neither is older than it (a cue sheet being as new as its newest track).
bool isBuildCurrent(const QString &image, const QString &symbolFile, const QString &source);

// The files a build writes for an image: the image itself and, for a cue sheet, the tracks it
// names, as absolute paths.
QStringList filesOfImage(const QString &image);

// The C and assembler sources of an image's make project, or of its folder and those below it
// outside any project, down to the same bounds as the search for images.
QStringList sourcesOfImage(const QString &image);

// Whether an image is for the SuperGrafx, which has two video chips.
bool isSuperGrafxImage(const QString &image);
