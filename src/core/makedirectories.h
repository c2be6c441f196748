#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Follows the folder that make was in while it printed each line of its output, from the
// "make[2]: Entering directory '...'" and "Leaving directory '...'" lines that -w prints, so that
// the relative file names of a recursive build resolve against the folder of the make that
// printed them, not against the folder the build started in.
class MakeDirectoryTracker
{
public:
    // Folders entered and not left yet that are followed; past this, the oldest is forgotten.
    // Real makes nest a few deep, and parallel ones add one a job; a deeper list is output
    // that never leaves, and searching it at each Leaving line would grow without end.
    static constexpr qsizetype maxDepth = 256;

    explicit MakeDirectoryTracker(const QString &startFolder = QString());

    // Reads one output line, without its line end; true when it was one of make's directory
    // lines. Most lines are passed over after a look at their first bytes.
    bool readLine(QByteArrayView line);
    // The folder that the latest line's relative names are taken from.
    const QString &folder() const { return m_entered.isEmpty() ? m_startFolder : m_entered.constLast(); }
    // True while make is in a folder it said it entered: folder() is that one, not the start.
    bool hasEnteredFolder() const { return !m_entered.isEmpty(); }

private:
    QString m_startFolder;
    QStringList m_entered; // the folders entered and not left yet, the latest last
};
