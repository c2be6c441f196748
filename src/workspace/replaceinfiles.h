#pragma once

#include "core/fileidentity.h"
#include "core/searchpattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class EditorWindows;

// A line that Replace in files would change, as its preview lists it.
struct ReplacedLine
{
    int line = 0;
    QString before;
    QString after;
};

struct FileReplacement
{
    QString path;
    QList<ReplacedLine> lines;
};

// What Replace in files would do to the files a search found: each file's changed lines, read
// again now (open documents from the editor), and the files that changed on disk since the
// search, which it leaves alone.
struct ReplacePlan
{
    SearchPattern pattern;
    QString replacement;
    QList<FileReplacement> files;
    QStringList changedOnDisk;
    QHash<QString, FileIdentity> searched; // the closed files as they were when searched
};

// `searched` holds the identity of each file searched on disk; a file that is not in it was
// searched as an open document.
ReplacePlan planReplace(const SearchPattern &pattern, const QString &replacement, const QStringList &files,
                        const QHash<QString, FileIdentity> &searched, const EditorWindows &editors);

struct ReplaceOutcome
{
    qsizetype places = 0;
    int files = 0;
    QStringList changedOnDisk; // skipped
    QStringList failures;      // "<file>: <why>"
    QStringList unencodable;   // 8-bit files that cannot hold the replacement: left as they were

    QString text() const;
};

// Replaces the matches on the lines the user kept (`keeps(file, line)`). An open document
// changes as one step of its undo; a closed file is written as a save writes it, unless it
// changed on disk since it was searched. A file that fails does not stop the others.
ReplaceOutcome applyReplace(const ReplacePlan &plan, const std::function<bool(const QString &file, int line)> &keeps,
                            EditorWindows &editors);
