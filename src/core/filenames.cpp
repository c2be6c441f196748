/*
 * Compares extensions without regard to ASCII letter case, and derives the ROM image name from a
 * source file's name. Both find the extension's dot through extensionDot.
 */
#include "core/filenames.h"

#include "core/pathnames.h"

namespace {
// Only a-z are folded, so accented letters must match exactly as written.
QChar asciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}
} // namespace

bool HasExtension(const QString &name, const QString &ext)
{
    const qsizetype dot = extensionDot(name);
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).sliced(dot + 1);
    if (extension.size() != ext.size())
        return false;
    for (qsizetype i = 0; i < ext.size(); ++i) {
        if (asciiUpper(extension[i]) != asciiUpper(ext[i]))
            return false;
    }
    return true;
}

QString RomImageName(const QString &caption)
{
    if (HasExtension(caption, QStringLiteral("pce")))
        return caption;
    const qsizetype dot = extensionDot(caption);
    // "game.c" gives "game.pce", "readme" gives "readme.pce" and "GAME.PCE" stays as it is.
    return (dot < 0 ? caption : caption.left(dot)) + QStringLiteral(".pce");
}
