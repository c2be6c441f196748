#pragma once

#include "core/filepatterns.h"
#include "core/matchlines.h"
#include "core/searchpattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// Larger files are no sources: reading them would hold the search for little.
constexpr qint64 defaultMaxSearchedFileBytes = qint64(16) << 20;
// More matches than anyone reads; the search ends there.
constexpr qsizetype defaultMaxMatches = 100000;

struct FileSearchOptions
{
    QString folder; // searched with every folder below it
    SearchPattern pattern;
    QString filePatterns = defaultFilePatterns; // as FilePatterns reads them; empty takes every file
    // The documents open in the editor, by absolute file name, with their bytes as edited: they
    // are searched instead of their files on the disk, found by the file, whatever path leads to
    // it. A document whose file is not on the disk is not met by the walk.
    QHash<QString, QByteArray> openDocuments;
    qint64 maxFileBytes = defaultMaxSearchedFileBytes;
    qsizetype maxMatches = defaultMaxMatches;
};

// Why the options cannot search, and which field to show it beside.
struct SearchOptionsError
{
    enum class Field { Pattern, FilePatterns, Folder };
    Field field;
    QString message;
};
std::optional<SearchOptionsError> checkSearchOptions(const FileSearchOptions &options);

// The matches of one file, in order.
struct FileMatches
{
    QString path; // absolute
    QList<LineMatch> matches;
};

enum class SkipReason { TooLarge, Binary, NotRegularFile, UnreadableFile, UnreadableFolder };
QString skipReasonText(SkipReason reason);

struct SkippedPath
{
    QString path;
    SkipReason reason;
};

struct FileSearchSummary
{
    int filesSearched = 0;
    int filesWithMatches = 0;
    qsizetype matches = 0;
    QList<SkippedPath> skipped; // files and folders that could not be searched, in the walk's order
    bool stopped = false;       // asked to stop before the end
    bool capped = false;        // there were more than maxMatches matches: the search ended at the first past it
    qint64 elapsedMs = 0;
};

// What a search reports while it runs: each file's matches once the file is searched, and the
// end of every file, with matches or not.
struct SearchProgress
{
    std::function<void(FileMatches &&)> found;
    std::function<void()> fileDone;
};

// Searches the folder on the calling thread, depth first in the order of names, a folder's
// files before its folders. Hidden files and folders (a name that starts with '.') are passed
// over, and so are links to folders: no loop of links can hold the walk. A link to a file is
// searched. Only regular files are opened; other kinds, files over the size limit and binary
// files are skipped, and so are folders and files that cannot be read, each named in the
// summary; the walk goes on. Stops soon after `stop` becomes true. The options must pass
// checkSearchOptions.
FileSearchSummary searchFiles(const FileSearchOptions &options, const SearchProgress &progress, const std::atomic<bool> &stop);

// Seam for tests: while set, asked on the search's thread before each folder is read; returning
// true makes the folder read as one that cannot be read (root can read every folder).
using FolderReadHook = std::function<bool(const QString &folder)>;
void setFolderReadHook(FolderReadHook hook);
