/*
 * Paints the stop's screenshot as large as fits with its shape kept, then a frame for each sprite
 * row over it, and turns clicks back into rows. Painting and hit tests both map frames through
 * onWidget, so they follow the image as the widget resizes. setScreen replaces image and frames
 * and drops the selection; setSelectedRow moves only the highlight.
 */
#include "graphics/spritescreen.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor frameColour(255, 220, 0);
const QColor selectedColour(0, 230, 255);
constexpr QSize consoleScreen(256, 224);
} // namespace

SpriteScreen::SpriteScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SpriteScreen"));
    setAccessibleName(QStringLiteral("Screen at the stop"));
    setMinimumSize(consoleScreen / 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    describe();
}

void SpriteScreen::setScreen(const QImage &screen, const QMap<int, QRect> &frames)
{
    m_screen = screen;
    m_frames = frames;
    // The new frames need not match the old rows, so the caller selects again.
    m_selected = -1;
    describe();
    update();
}

void SpriteScreen::setSelectedRow(int row)
{
    if (m_selected == row)
        return;
    m_selected = row;
    describe();
    update();
}

void SpriteScreen::describe()
{
    QString text = m_screen.isNull() ? QStringLiteral("No screen shown")
                                     : QStringLiteral("%1 sprites framed on the screen").arg(m_frames.size());
    if (m_frames.contains(m_selected))
        text += QStringLiteral("; the selected sprite's frame is highlighted");
    setAccessibleDescription(text);
}

QSize SpriteScreen::sizeHint() const
{
    return m_screen.isNull() ? consoleScreen : m_screen.size();
}

QRectF SpriteScreen::shownScreen() const
{
    if (m_screen.isNull())
        return {};
    // A 256 × 224 screenshot in a 600 × 400 widget shows about 457 × 400, 71.4 pixels in from each
    // side.
    const QSizeF shown = QSizeF(m_screen.size()).scaled(size(), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QRectF SpriteScreen::onWidget(const QRect &inScreen) const
{
    const QRectF shown = shownScreen();
    if (shown.isEmpty())
        return {};
    // One scale for both axes, the shape being kept: shown 512 wide, a 256-wide screen's frame at
    // (8, 16) of 16 × 32 becomes (16, 32) of 32 × 64 from the image's corner.
    const qreal scale = shown.width() / m_screen.width();
    return QRectF(shown.topLeft() + QPointF(inScreen.topLeft()) * scale, QSizeF(inScreen.size()) * scale);
}

QRect SpriteScreen::frameOnWidget(int row) const
{
    return m_frames.contains(row) ? onWidget(m_frames.value(row)).toAlignedRect() : QRect();
}

void SpriteScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_screen.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No screen at this stop"));
        return;
    }
    const QRectF shown = shownScreen();
    painter.drawImage(shown, m_screen);
    // Clipped so frames partly off the screen stop at the image's edge.
    painter.setClipRect(shown);
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        if (it.key() != m_selected) {
            painter.setPen(QPen(frameColour, 1));
            painter.drawRect(onWidget(it.value()));
        }
    }
    // Over the others, where frames overlap.
    if (m_frames.contains(m_selected)) {
        const QRectF frame = onWidget(m_frames.value(m_selected));
        // Alpha 60 of 255 keeps the sprite visible under the highlight.
        painter.fillRect(frame, QColor(selectedColour.red(), selectedColour.green(), selectedColour.blue(), 60));
        painter.setPen(QPen(selectedColour, 3));
        painter.drawRect(frame);
    }
}

void SpriteScreen::mousePressEvent(QMouseEvent *event)
{
    // The chip draws its first sprites over the later ones: the first frame under the click is
    // the sprite seen there.
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        if (onWidget(it.value()).contains(event->position())) {
            emit rowClicked(it.key());
            return;
        }
    }
    // A press on no frame goes on to QWidget.
    QWidget::mousePressEvent(event);
}
