#pragma once

#include "core/rommap.h"

#include <QHash>
#include <optional>
#include <vector>

// The rows of the ROM map panel, without widgets: each area of a map with what the panel says of
// it, and how many more or fewer bytes it holds than after the previous build of the same image.
struct RomMapRow
{
    RomArea area;
    std::optional<qint64> difference; // none on the first build of an image

    bool warning() const { return area.full() || area.overSize(); }
    // "+214", "-12", "0"; empty without a difference.
    QString differenceText() const;
    // What a screen reader says: "Bank $3 .data: 8192 of 8192 bytes used, full".
    QString accessibleText() const;
};

// The rows of a map; `previous` is the map of the image's previous build, or nullptr.
std::vector<RomMapRow> romMapRows(const RomMap &map, const RomMap *previous);

// The total size in plain words: "Total ROM size: 72 KB (9 banks)".
QString romSizeText(const RomMap &map);

// The latest map of each image, to compare the next build with. An image is named by the file or
// project that was built and the map's title.
class RomMapHistory
{
public:
    static QString key(const QString &builtFile, const RomMap &map);
    const RomMap *previous(const QString &key) const;
    void remember(const QString &key, const RomMap &map);

private:
    QHash<QString, RomMap> m_maps;
};
