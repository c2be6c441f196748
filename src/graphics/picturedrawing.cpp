/*
 * Turns an indexed picture into the colours the console would show and frames regions on it at a
 * given scale. pictureWithRegions takes its pixels from consoleImage and stretches them to the
 * scaled size. It then draws each region through drawRegion, which finds the region's pixels with
 * regionRect. The highlighted region is drawn last, so its frame lies over any frame it overlaps.
 */
#include "graphics/picturedrawing.h"

#include "core/palettechecks.h"

#include <QPainter>

#include <cmath>

namespace {
// A channel's 3 bits spread over 0..255.
int channel(int value)
{
    // Integer division: 7 gives 255, 3 gives 109 and 0 gives 0.
    return value * 255 / 7;
}

// Readable on most sprite sheets: a light frame with a dark edge.
const QColor regionColour(0xff, 0xd0, 0x40);
const QColor highlightColour(0xff, 0x40, 0x40);
} // namespace

QImage consoleImage(const IndexedPicture &picture)
{
    // The image wraps the picture's index bytes without copying them, one byte a pixel, with each
    // row exactly width bytes long.
    QImage image(reinterpret_cast<const uchar *>(picture.indexes.constData()), picture.width, picture.height,
                 picture.width, QImage::Format_Indexed8);
    QList<QRgb> colours;
    colours.reserve(256);
    for (const PaletteColour &entry : picture.palette) {
        const int colour = consoleColour(entry);
        // Red is read from bits 3 to 5, green from bits 6 to 8 and blue from bits 0 to 2, so 0x1C0
        // is full green.
        colours << qRgb(channel((colour >> 3) & 7), channel((colour >> 6) & 7), channel(colour & 7));
    }
    image.setColorTable(colours);
    // The indexes belong to the picture; the copy outlives it.
    return image.convertToFormat(QImage::Format_RGB32);
}

double fittingScale(QSize pictureSize, int side)
{
    // The 1 keeps an empty picture from dividing by zero.
    const int longest = std::max({pictureSize.width(), pictureSize.height(), 1});
    // With side 360, a 512-wide sheet gives 0.703125, a 100-pixel picture gives floor(3.6) = 3,
    // and a 32-pixel sprite gives 11, which is clamped to 8.
    if (longest >= side)
        return double(side) / longest;
    // Enlarged by whole steps, so that every pixel stays a square of one size.
    return std::clamp(std::floor(double(side) / longest), 1.0, 8.0);
}

QRect regionRect(const PictureRegion &region)
{
    if (!region.hasRegion())
        return QRect();
    // x and y are already in pixels, while columns and rows count units of unitSize pixels each.
    return QRect(region.x, region.y, region.columns * region.unitSize, region.rows * region.unitSize);
}

void drawRegion(QPainter &painter, const PictureRegion &region, double scale, const QColor &colour)
{
    const QRect pixels = regionRect(region);
    if (pixels.isEmpty())
        return;
    const QRectF frame(pixels.x() * scale, pixels.y() * scale, pixels.width() * scale, pixels.height() * scale);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The units, when they are big enough on screen to be told apart.
    const double unit = region.unitSize * scale;
    if (unit >= 4) {
        QColor thin = colour;
        thin.setAlpha(190);
        painter.setPen(QPen(thin, 1));
        // Only the inner lines are drawn here; the frame below draws the outer edges.
        for (int column = 1; column < region.columns; ++column)
            painter.drawLine(QPointF(frame.left() + column * unit, frame.top()), QPointF(frame.left() + column * unit, frame.bottom()));
        for (int row = 1; row < region.rows; ++row)
            painter.drawLine(QPointF(frame.left(), frame.top() + row * unit), QPointF(frame.right(), frame.top() + row * unit));
    }
    // A 3-pixel black pen under a 1-pixel coloured one gives the frame a dark edge on light and
    // dark pixels alike.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(frame);
    painter.setPen(QPen(colour, 1));
    painter.drawRect(frame);
    painter.restore();
}

QImage pictureWithRegions(const IndexedPicture &picture, const QList<PictureRegion> &regions, double scale,
                          int highlighted)
{
    // Each side is rounded and kept at least 1 pixel, so even a tiny scale makes a valid image.
    const QSize size(std::max(1, int(std::lround(picture.width * scale))), std::max(1, int(std::lround(picture.height * scale))));
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    QPainter painter(&drawn);
    painter.drawImage(QRect(QPoint(0, 0), size), consoleImage(picture));
    for (int index = 0; index < regions.size(); ++index) {
        if (index != highlighted)
            drawRegion(painter, regions[index], scale, regionColour);
    }
    // The bounds check makes -1, or any index out of range, draw no highlight.
    if (highlighted >= 0 && highlighted < regions.size())
        drawRegion(painter, regions[highlighted], scale, highlightColour);
    return drawn;
}
