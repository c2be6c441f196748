#pragma once

#include <QString>
#include <QtGlobal>

// What tells whether a file on disk is still the one a document was loaded from or saved to:
// whether it exists, its size, its modification time to the nanosecond and its inode (an
// atomic save by another program replaces the inode).
struct FileIdentity
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs
            && inode == other.inode;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

FileIdentity fileIdentity(const QString &fileName);
