#pragma once

#include "core/indexedpicture.h"
#include "core/pictureregions.h"

#include <QImage>
#include <QList>
#include <QRect>

class QPainter;

// The picture as the console shows it: each palette entry rounded to the console's 3 bits a
// channel.
QImage consoleImage(const IndexedPicture &picture);

// How much a picture is enlarged (small sprites) or reduced (large sheets) to fit `side` pixels.
double fittingScale(QSize pictureSize, int side);

// The region's pixels in the picture, an empty rectangle when it has none.
QRect regionRect(const PictureRegion &region);

// The region framed, and cut into its units with thinner lines, on a picture drawn at `scale`.
void drawRegion(QPainter &painter, const PictureRegion &region, double scale, const QColor &colour);

// The picture at `scale` with the regions framed, the highlighted one (an index, -1 for none) in
// the stronger colour.
QImage pictureWithRegions(const IndexedPicture &picture, const QList<PictureRegion> &regions, double scale,
                          int highlighted = -1);
