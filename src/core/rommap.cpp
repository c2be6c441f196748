/*
 * Turns what the tools print into the terms of the ROM map. sectionKindOf sorts section names into
 * a few kinds, and sectionKindName names them. RomSection, RomArea and RomMap answer placement,
 * capacity, labels and lookups over a table that has already been read. imageNamedBy reads a
 * compiler command line for its source and for the image extension its options imply, and
 * romMapTitle uses that to name a map. addMapProblem bounds the problem list that reading fills.
 */
#include "core/rommap.h"

#include "core/hexnumbers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

QString sectionKindName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Code: return QStringLiteral("code");
    case SectionKind::Constants: return QStringLiteral("constants");
    case SectionKind::Data: return QStringLiteral("data");
    case SectionKind::Procedures: return QStringLiteral("procedures");
    case SectionKind::Other: break;
    }
    return QStringLiteral("other");
}

// Matches without regard to case, so "rodata" and "RoData" are both Constants; a name not in the
// table is Other.
SectionKind sectionKindOf(QStringView toolName)
{
    static const struct
    {
        const char16_t *name;
        SectionKind kind;
    } kinds[] = {
        {u"CODE", SectionKind::Code},       {u"LOWCODE", SectionKind::Code},
        {u"ONCE", SectionKind::Code},       {u"STARTUP", SectionKind::Code},
        {u"CONST", SectionKind::Constants}, {u"RODATA", SectionKind::Constants},
        {u"VECTORS", SectionKind::Constants}, {u"DATA", SectionKind::Data},
        {u"BSS", SectionKind::Data},        {u"ZEROPAGE", SectionKind::Data},
        {u"EXTZP", SectionKind::Data},      {u"PROC", SectionKind::Procedures},
    };
    for (const auto &entry : kinds) {
        if (toolName.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return SectionKind::Other;
}

// Offset plus length, clamped to the bank. For start $4100 and end $5FFF: offset 256, length 7936,
// end 8192. With end $6FFF the length is 12032, and the end is clamped to 8192. An end below start
// gives length 0, so bankEnd equals bankOffset.
qint64 RomSection::bankEnd() const
{
    // A section never reaches past its bank's end, whatever its addresses say.
    return std::clamp<qint64>(bankOffset() + std::max<qint64>(qint64(end) - start + 1, 0), bankOffset(), bankBytes);
}

qint64 RomArea::capacity() const
{
    switch (kind) {
    case Kind::ZeroPage: return zeroPageBytes;
    case Kind::Bss: return bssBytes;
    case Kind::Bank: break;
    }
    return bankBytes;
}

QString RomArea::label() const
{
    switch (kind) {
    case Kind::ZeroPage: return QStringLiteral("Zero page");
    case Kind::Bss: return QStringLiteral("BSS");
    case Kind::Bank: break;
    }
    // A bank's name follows after one space, giving e.g. "Bank $3 .data".
    QString text = QStringLiteral("Bank %1").arg(dollarHex(number));
    if (!name.isEmpty())
        text += u' ' + name;
    return text;
}

// For the zero page and BSS the number is ignored and the first area of that kind is returned;
// banks must also match by number. The pointer points into `areas` and stays valid only while that
// vector is unchanged.
const RomArea *RomMap::area(RomArea::Kind kind, int number) const
{
    for (const RomArea &candidate : areas) {
        if (candidate.kind == kind && (kind != RomArea::Kind::Bank || candidate.number == number))
            return &candidate;
    }
    return nullptr;
}

qint64 RomMap::bankCount() const
{
    return std::count_if(areas.begin(), areas.end(), [](const RomArea &a) { return a.kind == RomArea::Kind::Bank; });
}

// Splits on single spaces, so a path that holds a space is not read as one word. The last word
// ending in .c, .s or .asm becomes the source.
NamedImage imageNamedBy(const QString &commandLine)
{
    static const QRegularExpression source(QStringLiteral("\\.(c|s|asm)$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList words = commandLine.split(u' ', Qt::SkipEmptyParts);
    NamedImage named;
    // huc takes its options with one dash, hucc and pceas with either. An overlay is written
    // for a CD whatever else is asked; a CD image holds a SuperGrafx program as it is.
    static const QStringList cdOptions{QStringLiteral("cd"), QStringLiteral("scd"), QStringLiteral("acd")};
    static const QStringList overlayOptions{QStringLiteral("over"), QStringLiteral("overlay")};
    bool cd = false;
    bool overlay = false;
    bool superGrafx = false;
    for (const QString &word : words) {
        if (word.startsWith(u'-')) {
            // Strips one or two dashes, so "-sgx" and "--sgx" both give "sgx".
            const QString option = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
            cd = cd || cdOptions.contains(option);
            overlay = overlay || overlayOptions.contains(option);
            superGrafx = superGrafx || option == u"sgx";
        } else if (source.match(word).hasMatch()) {
            named.source = word;
        }
    }
    // An overlay outranks a CD, and a CD outranks the SuperGrafx. "huc -scd -over game.c" gives
    // game.ovl, and "hucc -cd -sgx game.c" gives game.iso.
    const QString extension = overlay ? QStringLiteral(".ovl")
                              : cd    ? QStringLiteral(".iso")
                              : superGrafx ? QStringLiteral(".sgx")
                                           : QStringLiteral(".pce");
    if (!named.source.isEmpty())
        named.image = QFileInfo(named.source).completeBaseName() + extension;
    return named;
}

void addMapProblem(QStringList &problems, const QString &problem)
{
    // With maxMapProblems at 20, the 21st call adds the note and later calls add nothing, so the
    // list never holds more than 21 entries.
    if (problems.size() < maxMapProblems)
        problems << problem;
    else if (problems.size() == maxMapProblems)
        problems << QStringLiteral("More problems: the rest are left out.");
}

QString romMapTitle(const RomMap &map)
{
    const NamedImage named = imageNamedBy(map.header);
    if (!named.image.isEmpty())
        return named.image;
    if (!map.folder.isEmpty())
        return QFileInfo(map.folder).fileName();
    return map.header.trimmed();
}
