/*
 * Finds the include folders a compiler or assembler command line names, and lists the paths where
 * one included name may be found. includeFoldersOfCommand splits the command with commandWords. It
 * reads PCE_INCLUDE assignments only among the words before the program, and reads -I and
 * --include-dir options only after it. Every folder goes through addFolder, which turns it into a
 * clean absolute path and drops empty and repeated ones. includeCandidates then gives one
 * include's search order from those folders.
 */
#include "core/includefolders.h"

#include "core/shellwords.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const QString pceIncludeAssignment = QStringLiteral("PCE_INCLUDE=");

bool isAssignment(const QString &word)
{
    // "CC=gcc" and "FOO_1=x" match. "-DX=1" and "1X=y" do not, because the name before '=' must
    // start with a letter or underscore and hold only letters, digits and underscores.
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    return assignment.match(word).hasMatch();
}

void addFolder(QStringList &folders, const QString &folder, const QString &workingFolder)
{
    if (folder.isEmpty())
        return;
    // A relative folder is resolved against workingFolder, then cleaned. With workingFolder "/p",
    // "inc" gives "/p/inc" and "../lib" gives "/lib".
    const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(folder));
    if (!folders.contains(path))
        folders << path;
}
} // namespace

QStringList includeFoldersOfCommand(const QString &command, const QString &workingFolder)
{
    const QStringList words = commandWords(command);
    QStringList folders;
    // Assignments count only before the program: "env" and its own assignments may come first.
    bool beforeProgram = true;
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (beforeProgram) {
            if (word.startsWith(pceIncludeAssignment)) {
                const QString list = word.mid(pceIncludeAssignment.size());
                // Both separators split the value, so "a;b:c" gives three folders. Empty pieces,
                // as in "a;;b", are dropped by addFolder.
                for (const QString &folder : list.split(QRegularExpression(QStringLiteral("[;:]"))))
                    addFolder(folders, folder, workingFolder);
                continue;
            }
            // dirName is the last path component, so both "env" and "/usr/bin/env" are skipped
            // here.
            if (isAssignment(word) || QDir(word).dirName() == QLatin1String("env"))
                continue;
            // The first word that is neither an assignment nor env is the program. From here on,
            // no word is read as an assignment, so a later "PCE_INCLUDE=x" argument is ignored.
            beforeProgram = false;
            continue;
        }
        if (word == QLatin1String("-I") || word == QLatin1String("--include-dir")) {
            // A trailing "-I" with no word after it adds nothing. Otherwise the next word is
            // consumed as the folder and is not examined as an option.
            if (i + 1 < words.size())
                addFolder(folders, words[++i], workingFolder);
        } else if (word.startsWith(QLatin1String("--include-dir="))) {
            // Everything after the first '=' is the folder, so "--include-dir=a=b" gives "a=b".
            addFolder(folders, word.mid(word.indexOf(QLatin1Char('=')) + 1), workingFolder);
        } else if (word.startsWith(QLatin1String("-I"))) {
            // "-Idir" gives "dir". A bare "-I" was already taken by the first branch.
            addFolder(folders, word.mid(2), workingFolder);
        }
    }
    return folders;
}

QStringList includeCandidates(const QString &name, const QString &includingFolder,
                              const QStringList &includeFolders, bool system)
{
    if (name.isEmpty())
        return {};
    // An absolute name is looked for only at itself. The including folder and the include folders
    // are not tried.
    if (QDir::isAbsolutePath(name))
        return {QDir::cleanPath(name)};
    QStringList candidates;
    // A quoted include is looked for beside the including file first. A system include skips that
    // step.
    if (!system)
        candidates << QDir::cleanPath(QDir(includingFolder).filePath(name));
    for (const QString &folder : includeFolders) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(name));
        // A folder that repeats an earlier path, such as an include folder equal to the including
        // folder, adds no second candidate.
        if (!candidates.contains(path))
            candidates << path;
    }
    return candidates;
}
