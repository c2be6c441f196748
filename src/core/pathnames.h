#pragma once

#include <QString>

// Index of the '.' that starts a file name's extension, or -1 when it has none. Extensions live
// in the last path component: a '.' before the last '/' or '\' belongs to a folder name, so
// "C:\src.bak\readme" and "/home/u/.local/bin/ostrel" have none.
qsizetype extensionDot(const QString &name);

// The absolute folder of a file; the current folder for a document that has no file yet.
QString folderOf(const QString &fileName);

// Whether a file lies in a folder or any folder below it, by their names.
bool isInsideFolder(const QString &folder, const QString &fileName);

// What names the same file alike: the path with links, "." and ".." resolved, or, for a file
// that does not exist, the clean absolute path.
QString fileKey(const QString &fileName);

// Whether two names lead to the same file: the same name, or the same fileKey.
bool sameFile(const QString &a, const QString &b);

// A file or folder name that a tool wrote, taken from the folder when it is relative, cleaned. A
// name that starts with ':' is a file's: QDir would take it for one of Qt's resources and leave
// it relative.
QString resolvedPath(const QString &folder, const QString &name);
