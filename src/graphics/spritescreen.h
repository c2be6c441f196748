#pragma once

#include <QImage>
#include <QMap>
#include <QWidget>

// The emulator's screen at a stop, scaled to fit, with a frame around each sprite on it; the
// selected sprite's frame stands out, and a click on a frame chooses its sprite.
class SpriteScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SpriteScreen(QWidget *parent = nullptr);

    // The screenshot (null when there is none) and the frames in its pixels, by table row; none
    // selected.
    void setScreen(const QImage &screen, const QMap<int, QRect> &frames);
    void setSelectedRow(int row);
    QMap<int, QRect> frames() const { return m_frames; }
    int selectedRow() const { return m_selected; }
    // Where the row's frame is drawn in this widget; empty when it has none.
    QRect frameOnWidget(int row) const;

    QSize sizeHint() const override;

signals:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the screenshot is drawn: as large as fits, its shape kept, centred.
    QRectF shownScreen() const;
    QRectF onWidget(const QRect &inScreen) const;
    void describe();

    QImage m_screen;
    QMap<int, QRect> m_frames;
    int m_selected = -1;
};
