#include "core/projectentries.h"

#include "core/pathnames.h"

#include <QLocale>

namespace {
// The extension after the last '.', in lower case; empty for a name without one.
QString extensionOf(const QString &name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isMakefile(const QString &name)
{
    // "Makefile", "makefile", "GNUmakefile" and the pieces a Makefile includes ("Make_ex.inc" is
    // a source by its extension already).
    return name.startsWith(QLatin1String("Makefile")) || name == QLatin1String("makefile")
           || name == QLatin1String("GNUmakefile");
}
} // namespace

ProjectEntryKind projectEntryKind(const QString &name, bool isFolder)
{
    if (name.startsWith(u'.'))
        return ProjectEntryKind::Hidden;
    if (isFolder)
        return ProjectEntryKind::Folder;
    static const QStringList sources{"c", "h", "s", "asm", "inc", "cfg"};
    static const QStringList outputs{"pce", "sgx", "iso", "cue", "sym", "lst", "o", "ovl"};
    const QString extension = extensionOf(name);
    if (isMakefile(name) || sources.contains(extension))
        return ProjectEntryKind::Source;
    if (outputs.contains(extension))
        return ProjectEntryKind::BuildOutput;
    return ProjectEntryKind::Other;
}

bool isRunnableImage(const QString &name)
{
    static const QStringList images{"pce", "sgx", "cue"};
    return images.contains(extensionOf(name));
}

namespace {
// The user's language's order of names; the C locale's has no numbers in names, so then English.
QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}
} // namespace

ProjectEntryOrder::ProjectEntryOrder() : m_collator(collationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

bool ProjectEntryOrder::lessThan(const QString &a, bool aIsFolder, const QString &b, bool bIsFolder) const
{
    const ProjectEntryKind kindA = projectEntryKind(a, aIsFolder);
    const ProjectEntryKind kindB = projectEntryKind(b, bIsFolder);
    if (kindA != kindB)
        return kindA < kindB;
    const int byName = m_collator.compare(a, b);
    // Names that differ only in letter case keep one order all the same.
    return byName != 0 ? byName < 0 : a < b;
}
