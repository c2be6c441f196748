#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>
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
// subfolders at any depth. Empty when there is none.
QString newestImageIn(const QString &folder);

// The image a run command starts for a saved source file: its own (RomImageName) when that
// exists; else the newest image of its project (or of its own folder, outside any project);
// else its own after all, so that the emulator says what is missing.
QString imageToRun(const QString &sourceFile);
