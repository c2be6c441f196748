/*
 * Shows the active editor's included pictures as a tree, with one top item per picture path and
 * its directive lines beneath. Below the tree, a canvas draws the selected picture with each of
 * its lines' regions framed. The dock is refilled through refresh when the active window changes,
 * when LinePictures reports a check, or when the dock becomes visible; refresh does nothing while
 * the dock is hidden. showDocument rebuilds the list and keeps the same line selected when the
 * document is unchanged, then showSelected hands that picture's lines to the canvas. Activating a
 * list line or clicking a region calls goToLine.
 */
#include "graphics/graphicsdock.h"

#include "core/projectfiles.h"
#include "core/videomemory.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "graphics/linepictures.h"
#include "graphics/picturedrawing.h"
#include "graphics/picturetip.h"
#include "platform/application.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The side in pixels that a picture is scaled to fit; it is also the canvas width when nothing is
// drawn.
constexpr int canvasSide = 360;
constexpr int lineRole = Qt::UserRole;
constexpr int pathRole = Qt::UserRole + 1;

// Builds one list row: the line number, directive and label, then the region or palette range,
// then after a dash either the first problem or, when there is none, the region's note.
QString lineSummary(const PictureLine &line)
{
    QString summary = QStringLiteral("%1: #inc%2 %3").arg(line.line).arg(directiveName(line.directive.directive), line.directive.label);
    const PictureRegion &region = line.use.region;
    if (region.hasRegion()) {
        summary += QStringLiteral(", %1 \u00d7 %2 at (%3, %4)").arg(region.columns).arg(region.rows).arg(region.x).arg(region.y);
        // Word counts appear only for kinds that go to video memory; an optimized region's count
        // is prefixed with "at most".
        if (line.takesVideoMemory())
            summary += QStringLiteral(", %1%2 words")
                           .arg(region.optimized ? QStringLiteral("at most ") : QString(), QLocale::c().toString(region.words));
    } else if (region.paletteCount > 0) {
        // A line without a region shows its palettes as an inclusive range, so first 2 with count
        // 3 reads "palettes 2 to 4".
        summary += QStringLiteral(", palettes %1 to %2").arg(region.firstPalette).arg(region.firstPalette + region.paletteCount - 1);
    }
    if (!line.use.problems.isEmpty())
        summary += QStringLiteral(" \u2014 ") + line.use.problems.first().second;
    else if (!region.note.isEmpty())
        summary += QStringLiteral(" \u2014 ") + region.note;
    return summary;
}
} // namespace

GraphicsDock::GraphicsDock(EditorWindows &editors, LinePictures &pictures, QWidget *parent)
    : QDockWidget(QStringLiteral("Graphics"), parent), m_editors(editors), m_pictures(pictures),
      m_memory(new QLabel), m_list(new QTreeWidget), m_canvas(new PictureCanvas)
{
    setObjectName(QStringLiteral("graphicsDock"));
    toggleViewAction()->setText(QStringLiteral("&Graphics"));
    m_memory->setObjectName(QStringLiteral("graphicsMemory"));
    m_memory->setWordWrap(true);
    m_memory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list->setObjectName(QStringLiteral("graphicsList"));
    m_list->setAccessibleName(QStringLiteral("Pictures and their lines"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(true);
    m_canvas->setAccessibleName(QStringLiteral("The selected picture with its regions"));

    auto *scroll = new QScrollArea;
    scroll->setWidget(m_canvas);
    scroll->setWidgetResizable(false);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_list);
    splitter->addWidget(scroll);
    auto *contents = new QWidget;
    auto *layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_memory);
    layout->addWidget(splitter, 1);
    setWidget(contents);

    // Any change of the current item, including the one showDocument makes, redraws the canvas.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showSelected(); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // Picture items have no line role, so toInt gives 0 and activating them goes to no line.
        if (const int line = item->data(0, lineRole).toInt(); line > 0)
            goToLine(line);
    });
    connect(m_canvas, &PictureCanvas::lineClicked, this, &GraphicsDock::goToLine);
    connect(editors.area(), &QMdiArea::subWindowActivated, this, [this] { refresh(); });
    connect(&pictures, &LinePictures::checked, this, [this] { refresh(); });
    // While hidden, the dock skips refreshes, so becoming visible has to catch up with whatever
    // changed in the meantime.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refresh();
    });
}

void GraphicsDock::refresh()
{
    if (isVisible())
        runGuarded([this] { showDocument(m_editors.active()); });
}

void GraphicsDock::showDocument(TFormEdit *editor)
{
    // The selected line is read before the list is cleared so that the rebuild can select it
    // again. A picture item gives 0, which matches no line.
    const int currentLine = m_list->currentItem() ? m_list->currentItem()->data(0, lineRole).toInt() : 0;
    // m_editor is a QPointer, so a closed editor reads as null and never counts as the same
    // document.
    const bool sameDocument = editor == m_editor;
    m_editor = editor;
    m_lines = editor ? m_pictures.pictures(editor) : QList<PictureLine>();
    m_list->clear();
    if (!editor) {
        m_memory->setText(QStringLiteral("No document"));
        m_canvas->showPicture({}, 0);
        return;
    }
    // Lines are grouped by path in the order each picture first appears, so a picture named on
    // several lines gets a single top item.
    QHash<QString, QTreeWidgetItem *> pictureItems;
    QTreeWidgetItem *current = nullptr;
    for (const PictureLine &line : std::as_const(m_lines)) {
        // operator[] inserts a null entry for a new path, and the branch below fills that entry
        // through the reference.
        QTreeWidgetItem *&pictureItem = pictureItems[line.path];
        if (!pictureItem) {
            pictureItem = new QTreeWidgetItem(m_list, {QFileInfo(line.path).fileName()});
            pictureItem->setData(0, pathRole, line.path);
            pictureItem->setToolTip(0, line.path);
            pictureItem->setExpanded(true);
        }
        auto *lineItem = new QTreeWidgetItem(pictureItem, {lineSummary(line)});
        lineItem->setData(0, lineRole, line.line);
        lineItem->setData(0, pathRole, line.path);
        lineItem->setToolTip(0, describePictureLine(line));
        if (!line.use.problems.isEmpty())
            lineItem->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        if (sameDocument && line.line == currentLine)
            current = lineItem;
    }
    // The percentage is rounded by qRound, so a document using half of the available words shows
    // 50%.
    const int words = videoMemoryWords(m_lines);
    // A SuperGrafx game, which the image its run starts tells, has two video chips.
    const bool superGrafx = isSuperGrafxImage(imageToRun(editor->Caption()));
    const int available = superGrafx ? 2 * videoChipWords : videoChipWords;
    const QLocale locale = QLocale::c();
    m_memory->setText(m_lines.isEmpty()
                          ? QStringLiteral("%1 includes no picture").arg(QFileInfo(editor->Caption()).fileName())
                          : QStringLiteral("Video memory: %1 of %2 words (%3%)%4")
                                .arg(locale.toString(words), locale.toString(available))
                                .arg(qRound(100.0 * words / available))
                                .arg(superGrafx ? QStringLiteral(", two chips of 64 KB (SuperGrafx)")
                                                : QStringLiteral(", 64 KB")));
    // With no line to keep, the first picture item is chosen, showing its picture with nothing
    // highlighted. An empty list gives null.
    m_list->setCurrentItem(current ? current : m_list->topLevelItem(0));
    // setCurrentItem signals nothing when the current item stays null, so the canvas is updated
    // here directly.
    showSelected();
}

// Collects one picture's lines in document order, so the canvas frames every region taken from
// that picture whichever line is selected.
QList<PictureLine> GraphicsDock::linesOfPicture(const QString &path) const
{
    QList<PictureLine> lines;
    for (const PictureLine &line : m_lines) {
        if (line.path == path)
            lines << line;
    }
    return lines;
}

void GraphicsDock::showSelected()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item) {
        m_canvas->showPicture({}, 0);
        return;
    }
    m_canvas->showPicture(linesOfPicture(item->data(0, pathRole).toString()), item->data(0, lineRole).toInt());
}

void GraphicsDock::goToLine(int line)
{
    // Untitled documents are skipped, because showFile is given the caption as the file to open.
    if (m_editor && !m_editor->Untitled())
        runGuarded([&] { m_editors.showFile(m_editor->Caption(), line); });
}

QString GraphicsDock::memoryText() const
{
    return m_memory->text();
}

PictureCanvas::PictureCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("graphicsCanvas"));
}

// The picture comes from the first line's reading, so the lines handed in are expected to share
// one path.
void PictureCanvas::showPicture(const QList<PictureLine> &lines, int highlightedLine)
{
    m_lines = lines;
    m_highlightedLine = highlightedLine;
    // Cleared first so that an unreadable picture leaves no old image; paintEvent then shows the
    // reading's error instead.
    m_drawn = QImage();
    setToolTip(lines.isEmpty() ? QString() : lines.first().path);
    if (!lines.isEmpty() && lines.first().reading->isValid()) {
        const IndexedPicture &picture = lines.first().reading->picture;
        m_scale = fittingScale(QSize(picture.width, picture.height), canvasSide);
        QList<PictureRegion> regions;
        int highlighted = -1;
        for (const PictureLine &line : lines) {
            // The index is taken before the append, so it is the position this line's region will
            // have; with no match it stays -1.
            if (line.line == highlightedLine)
                highlighted = int(regions.size());
            regions << line.use.region;
        }
        m_drawn = pictureWithRegions(picture, regions, m_scale, highlighted);
    }
    // The scroll area does not resize its widget, so the canvas sets its own size from the drawn
    // image.
    resize(sizeHint());
    update();
}

int PictureCanvas::lineAt(const QPoint &point) const
{
    // The smallest region holding the point: a sprite inside a sheet taken whole is the one meant.
    int found = 0;
    qint64 foundArea = 0;
    for (const PictureLine &line : m_lines) {
        const QRect pixels = regionRect(line.use.region);
        // Regions are in picture pixels, and scaling maps them onto the canvas: at scale 2, a
        // region at x 8 that is 16 wide covers canvas x 16 to 48.
        const QRectF shown(pixels.x() * m_scale, pixels.y() * m_scale, pixels.width() * m_scale, pixels.height() * m_scale);
        const qint64 area = qint64(pixels.width()) * pixels.height();
        // The first hit is always taken; after that only a strictly smaller area wins, so among
        // equal areas the earlier line stays.
        if (!pixels.isEmpty() && shown.contains(point) && (found == 0 || area < foundArea)) {
            found = line.line;
            foundArea = area;
        }
    }
    return found;
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_drawn.isNull()) {
        // With no image, the first reading's error explains why; an empty canvas shows no text.
        const QString why = m_lines.isEmpty() ? QString() : m_lines.first().reading->error;
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::TextWordWrap, why);
        return;
    }
    painter.drawImage(0, 0, m_drawn);
}

void PictureCanvas::mousePressEvent(QMouseEvent *event)
{
    // A click outside every region gives 0 and emits nothing.
    if (const int line = lineAt(event->position().toPoint()); line > 0)
        emit lineClicked(line);
}

QSize PictureCanvas::sizeHint() const
{
    // Without an image the canvas is canvasSide wide and 60 high, leaving room for an error text.
    return m_drawn.isNull() ? QSize(canvasSide, 60) : m_drawn.size();
}
