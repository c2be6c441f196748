#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A window of the last session: its file and the line of its caret (1-based).
struct SessionWindow
{
    QString fileName;
    int line = 1;
    bool operator==(const SessionWindow &other) const { return fileName == other.fileName && line == other.line; }
};

// What Ostrel remembers of the user's files between sessions: the files and projects opened
// last, newest first; the file last active in each project; the windows of the last session.
struct RecentState
{
    QStringList files;
    QStringList projects;
    QHash<QString, QString> lastFileOfProject;
    QList<SessionWindow> lastSession;
    bool operator==(const RecentState &other) const
    {
        return files == other.files && projects == other.projects && lastFileOfProject == other.lastFileOfProject
            && lastSession == other.lastSession;
    }
};

// The list with the item first, once, cut to `most`: what a file opened again does to it.
QStringList withRecent(QStringList list, const QString &item, int most);

// The recent state in one file of the state folder (never in the tool settings, whose bytes stay
// as the user wrote them). A file that is missing, damaged or too large reads as nothing; lists
// are bounded.
class RecentStore
{
public:
    static constexpr int maxFiles = 10;
    static constexpr int maxProjects = 10;
    static constexpr int maxSessionWindows = 64;
    static constexpr qint64 maxFileBytes = qint64(1) << 20;

    explicit RecentStore(const QString &fileName) : m_fileName(fileName) {}
    // $XDG_STATE_HOME/ostrel/recent.json
    static QString defaultFileName();

    RecentState load() const;
    // Throws an Exception when the file cannot be written; the old file stays whole.
    void save(const RecentState &state) const;

private:
    QString m_fileName;
};
