#pragma once

#include <QString>

// Extensions live in the last path component: a '.' before the last '/' or '\' belongs to a
// directory name, so "C:\src.bak\readme" has no extension.

// True when the last path component holds a '.' and the text after its last '.' equals ext,
// with only the ASCII letters a-z taken as A-Z. "notes." has the empty extension.
bool HasExtension(const QString &name, const QString &ext);

// The ROM image that belongs to a source file: the name itself when it already ends in ".pce"
// (any letter case), otherwise the name with its extension, if any, replaced by ".pce".
QString RomImageName(const QString &caption);
