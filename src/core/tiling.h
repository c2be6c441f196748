#pragma once

#include <QList>
#include <QRect>

// Horizontal tiling: `count` boxes of the area's full width stacked top to bottom, together
// filling its height exactly; their heights differ by at most one pixel.
QList<QRect> horizontalTiles(const QRect &area, int count);
