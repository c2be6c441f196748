/*
 * Path helpers built on QDir and QFileInfo that split, compare, locate and resolve file names.
 */
#include "core/pathnames.h"

#include <QDir>
#include <QFileInfo>

qsizetype extensionDot(const QString &name)
{
    const qsizetype lastSeparator = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    // With no separator, lastIndexOf gives -1, so ".bashrc" gives 0. "a.b/c" gives -1, because its
    // dot lies before the '/'.
    return dot > lastSeparator ? dot : -1;
}

QString folderOf(const QString &fileName)
{
    return fileName.isEmpty() ? QDir::currentPath() : QFileInfo(fileName).absolutePath();
}

bool isInsideFolder(const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).relativeFilePath(fileName);
    // Only a whole ".." component means outside, so a folder named "..x" counts as inside. A
    // result that stays absolute means no relative path joins the two.
    return path != QLatin1String("..") && !path.startsWith(QLatin1String("../")) && !QDir::isAbsolutePath(path);
}

QString fileKey(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool sameFile(const QString &a, const QString &b)
{
    // Equal strings are settled without touching the file system.
    return a == b || fileKey(a) == fileKey(b);
}

QString resolvedPath(const QString &folder, const QString &name)
{
    if (name.startsWith(u'/'))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(folder).absolutePath() + u'/' + name);
}
