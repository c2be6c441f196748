#pragma once

#include <QString>
#include <QStringList>

// Where the files that a source includes are found, as the C compiler and the assembler
// find them.

// The include folders that a compiler or assembler command names: "-I dir", "-Idir",
// "--include-dir dir", "--include-dir=dir", and PCE_INCLUDE, the PC Engine tools' variable,
// set before the program ("PCE_INCLUDE=dir huc" or "env PCE_INCLUDE=dir huc"), which may list
// several folders separated by ';' or ':'. A relative folder is taken from workingFolder, where
// the tool runs. In the order named, each once.
QStringList includeFoldersOfCommand(const QString &command, const QString &workingFolder);

// The paths at which an included name is looked for, in order: beside the including file
// (not for a system include, #include <name>), then in each include folder. An absolute name
// is only itself.
QStringList includeCandidates(const QString &name, const QString &includingFolder,
                              const QStringList &includeFolders, bool system);
