/*
 * Fills a FileIdentity from stat(), which follows links; a failed stat gives the default identity,
 * one that does not exist.
 */
#include "core/fileidentity.h"

#include <QFile>
#include <sys/stat.h>

FileIdentity fileIdentity(const QString &fileName)
{
    struct stat status;
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return {};
    // The time is counted in nanoseconds: 2 s and 5 ns give 2000000005.
    return {true, qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, quint64(status.st_ino)};
}
