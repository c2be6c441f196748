#include "core/pathnames.h"

qsizetype extensionDot(const QString &name)
{
    const qsizetype lastSeparator = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > lastSeparator ? dot : -1;
}
