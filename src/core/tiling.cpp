#include "core/tiling.h"

QList<QRect> horizontalTiles(const QRect &area, int count)
{
    QList<QRect> tiles;
    for (int i = 0; i < count; ++i) {
        // Each edge is rounded down on its own, so the remainder spreads over the boxes.
        const int top = area.height() * i / count;
        const int bottom = area.height() * (i + 1) / count;
        tiles << QRect(area.left(), area.top() + top, area.width(), bottom - top);
    }
    return tiles;
}
