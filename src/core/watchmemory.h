#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A data breakpoint as the user sets it: on a watch expression, kept by its text so that a
// rebuild that moves the variable moves the breakpoint with it.
struct DataWatch
{
    QString expression;
    bool read = false;
    bool write = true;
    bool enabled = true; // a disabled one is kept and listed, not sent
    // The same breakpoint, enabled or not.
    bool isSameAs(const DataWatch &other) const
    {
        return expression == other.expression && read == other.read && write == other.write;
    }
    bool operator==(const DataWatch &other) const { return isSameAs(other) && enabled == other.enabled; }
};

// The watches and data breakpoints of one project, as they were left.
struct ProjectWatches
{
    QStringList expressions;
    QList<DataWatch> dataBreakpoints;
    bool operator==(const ProjectWatches &other) const
    {
        return expressions == other.expressions && dataBreakpoints == other.dataBreakpoints;
    }
};

// The watches of every project, in one file of the state folder (not in the tool settings,
// whose bytes stay as the user wrote them). A file that is missing, damaged or too large reads
// as no watches; a project's lists are bounded.
class WatchMemory
{
public:
    static constexpr int maxExpressions = 256;
    static constexpr int maxProjects = 256;
    static constexpr qint64 maxFileBytes = qint64(4) << 20;
    static constexpr int maxExpressionLength = 1024;

    explicit WatchMemory(const QString &fileName) : m_fileName(fileName) {}
    // $XDG_STATE_HOME/ostrel/watches.json
    static QString defaultFileName();

    ProjectWatches load(const QString &project) const;
    // Throws an Exception when the file cannot be written; the old file stays whole.
    void save(const QString &project, const ProjectWatches &watches) const;

private:
    QString m_fileName;
};
