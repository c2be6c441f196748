/*
 * Builds the panel's rows from a map and the map of the image's previous build, and keeps those
 * earlier maps. romMapRows pairs each area with how its used bytes changed since the matching area
 * in the previous map. RomMapHistory keeps one map per key, built from the file that was built,
 * make's folder and the map's title. A caller should use the pointer from previous before calling
 * remember: remember replaces the map under that key, and inserting into the QHash can move the
 * maps it stores.
 */
#include "core/rommaprows.h"

QString RomMapRow::differenceText() const
{
    if (!difference)
        return QString();
    // Only a positive number gets "+"; a negative one keeps its own minus, and zero gives "0".
    return *difference > 0 ? QStringLiteral("+%1").arg(*difference) : QString::number(*difference);
}

QString RomMapRow::accessibleText() const
{
    QString text = area.label() + QStringLiteral(": ");
    // An unused RAM area reports no sizes at all.
    if (!area.used)
        return text + QStringLiteral("not used");
    text += QStringLiteral("%1 of %2 bytes used").arg(area.usedBytes).arg(area.capacity());
    if (area.full())
        text += QStringLiteral(", full");
    if (area.overSize())
        text += QStringLiteral(", over its size");
    // A zero change is left unsaid, as is a first build.
    if (difference && *difference != 0)
        text += QStringLiteral(", %1 since the previous build").arg(differenceText());
    return text;
}

std::vector<RomMapRow> romMapRows(const RomMap &map, const RomMap *previous)
{
    std::vector<RomMapRow> rows;
    rows.reserve(map.areas.size());
    for (const RomArea &area : map.areas) {
        RomMapRow row{area, std::nullopt};
        if (previous) {
            // An area the previous build did not have held nothing then.
            const RomArea *before = previous->area(area.kind, area.number);
            // A bank that held 7900 bytes and now holds 8192 gives +292; a bank that is new in
            // this build with 1024 bytes gives +1024.
            row.difference = area.usedBytes - (before ? before->usedBytes : 0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString romSizeText(const RomMap &map)
{
    const qint64 banks = map.bankCount();
    const QString count = banks == 1 ? QStringLiteral("1 bank") : QStringLiteral("%1 banks").arg(banks);
    if (map.totalBytes < 0)
        return QStringLiteral("Total ROM size: not printed (%1 read)").arg(count);
    // Integer division rounds down: 73728 bytes gives 72 KB, and 1500 gives 1 KB.
    return QStringLiteral("Total ROM size: %1 KB (%2)").arg(map.totalBytes / 1024).arg(count);
}

QString RomMapHistory::key(const QString &builtFile, const RomMap &map)
{
    // The newlines keep the parts apart, so file "a" with folder "bc" and file "ab" with folder
    // "c" give different keys.
    return builtFile + u'\n' + map.folder + u'\n' + romMapTitle(map);
}

const RomMap *RomMapHistory::previous(const QString &key) const
{
    const auto found = m_maps.constFind(key);
    return found == m_maps.constEnd() ? nullptr : &*found;
}

void RomMapHistory::remember(const QString &key, const RomMap &map)
{
    m_maps.insert(key, map);
}
