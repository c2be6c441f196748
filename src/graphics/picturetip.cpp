/*
 * Turns a directive line into the pane shown over the code: describePictureLine gathers its facts
 * as text, one a line, and PictureTip::showLine draws the picture fitted to pictureSide with the
 * line's region on it, sets that text, sizes the pane and places it by the pointer. The same text
 * becomes the pane's accessible description, and text() hands it back.
 */
#include "graphics/picturetip.h"

#include "graphics/documentpictures.h"
#include "graphics/picturedrawing.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Big enough to tell a sprite's pixels apart, small enough to leave the code in view.
constexpr int pictureSide = 320;

// The unit word for the region's grid; Palettes, and any value the switch does not list, fall
// through to "palettes".
QString unitName(const PictureLine &line)
{
    switch (line.directive.directive) {
    case PictureDirective::Sprites:
        return QStringLiteral("sprites");
    case PictureDirective::Characters:
        return QStringLiteral("characters");
    case PictureDirective::Tiles:
        return QStringLiteral("tiles");
    case PictureDirective::Bat:
        return QStringLiteral("BAT cells");
    case PictureDirective::SpritePalettes:
        return QStringLiteral("sprite palette numbers");
    case PictureDirective::CharacterPalettes:
        return QStringLiteral("character palette numbers");
    case PictureDirective::TilePalettes:
        return QStringLiteral("tile palette numbers");
    case PictureDirective::Map:
        return QStringLiteral("map cells");
    case PictureDirective::Blocks:
        return QStringLiteral("blocks");
    case PictureDirective::Palettes:
        break;
    }
    return QStringLiteral("palettes");
}

QString paletteList(const QList<int> &palettes)
{
    QStringList numbers;
    for (int palette : palettes)
        numbers << QString::number(palette);
    return numbers.isEmpty() ? QStringLiteral("none (every pixel is transparent)") : numbers.join(QStringLiteral(", "));
}
} // namespace

QString describePictureLine(const PictureLine &line)
{
    QStringList facts;
    facts << line.path;
    // Dereferenced unchecked: every line must carry a reading, and an invalid one only drops the
    // size fact.
    const PictureReading &reading = *line.reading;
    if (reading.isValid())
        facts << QStringLiteral("%1 \u00d7 %2 pixels").arg(reading.picture.width).arg(reading.picture.height);
    const PictureRegion &region = line.use.region;
    const QLocale locale = QLocale::c();
    // A Palettes line with palettes gives only its range, firstPalette 2 with paletteCount 3
    // reading "Palettes 2 to 4"; any other line takes the grid facts when it has a region.
    if (line.directive.directive == PictureDirective::Palettes && region.paletteCount > 0) {
        facts << QStringLiteral("Palettes %1 to %2: %3 colours of the colour table")
                     .arg(region.firstPalette)
                     .arg(region.firstPalette + region.paletteCount - 1)
                     .arg(region.words);
    } else if (region.hasRegion()) {
        // %4 is used twice, so both sides take unitSize: 4 columns by 2 rows of 16-pixel sprites
        // at (32, 0) read "4 × 2 sprites of 16 × 16 pixels at (32, 0)".
        facts << QStringLiteral("%1 \u00d7 %2 %3 of %4 \u00d7 %4 pixels at (%5, %6)")
                     .arg(region.columns)
                     .arg(region.rows)
                     .arg(unitName(line))
                     .arg(region.unitSize)
                     .arg(region.x)
                     .arg(region.y);
        // With optimized set the count is only an upper bound, as repeated units may be left out;
        // the C locale keeps its digits the same whatever the user's locale.
        if (line.takesVideoMemory()) {
            facts << QStringLiteral("%1 words of video memory%2")
                         .arg(locale.toString(region.words),
                              region.optimized ? QStringLiteral(" at most (repeated units are left out)") : QString());
        } else {
            facts << QStringLiteral("No video memory: the data stays in the ROM");
        }
        facts << QStringLiteral("Palettes used: %1").arg(paletteList(line.use.palettes));
    }
    if (!region.note.isEmpty())
        facts << region.note;
    for (const auto &problem : line.use.problems)
        facts << problem.second;
    return facts.join(u'\n');
}

PictureTip::PictureTip(QWidget *parent)
    // Transparent for the mouse: the pointer over it is still over the text, whose moves end
    // the rest as anywhere else.
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      m_picture(new QLabel(this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("pictureTip"));
    setAccessibleName(QStringLiteral("Picture of the line"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    m_picture->setObjectName(QStringLiteral("pictureTipImage"));
    m_text->setObjectName(QStringLiteral("pictureTipText"));
    // Plain text, so a path or message holding markup is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_picture);
    layout->addWidget(m_text);
}

void PictureTip::showLine(const PictureLine &line, const QPoint &globalPosition)
{
    const PictureReading &reading = *line.reading;
    if (reading.isValid()) {
        const QSize size(reading.picture.width, reading.picture.height);
        const QImage drawn = pictureWithRegions(reading.picture, {line.use.region}, fittingScale(size, pictureSide));
        m_picture->setPixmap(QPixmap::fromImage(drawn));
        m_picture->setAccessibleName(QStringLiteral("%1 in the console's colours").arg(line.directive.fileName));
        m_picture->show();
    } else {
        m_picture->clear();
        m_picture->hide();
    }
    m_text->setText(describePictureLine(line));
    setAccessibleDescription(m_text->text());
    // Sized before it is placed, since the placement below reads the new width and height.
    adjustSize();
    // Below the pointer, kept on its screen.
    QPoint place = globalPosition;
    // With no screen at that point the pane goes to the pointer as it is.
    if (const QScreen *screen = QGuiApplication::screenAt(globalPosition)) {
        const QRect available = screen->availableGeometry();
        // The right edge is kept inside the screen; the max keeps the bound from passing under the
        // left edge when the pane is wider than the screen.
        place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - width())));
        // No room below: the pane goes above, 24 pixels clear of the pointer, but no higher than
        // the screen's top.
        if (place.y() + height() > available.bottom())
            place.setY(std::max(available.top(), globalPosition.y() - height() - 24));
    }
    move(place);
    show();
}

QString PictureTip::text() const
{
    return m_text->text();
}
