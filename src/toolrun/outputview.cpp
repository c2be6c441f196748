/*
 * Draws the output list as fixed-height text rows without QListView's item layout. A row lies at
 * its number times the font's line spacing, the vertical scroll bar counts rows, and the
 * horizontal one counts pixels. indexAt, visualRect, scrollTo, moveCursor, setSelection and
 * visualRegionForSelection all derive from rowHeight() and the vertical scroll value.
 * updateGeometries() sizes both scroll bars from rowCount() and from the width given by
 * setWidestRow() or measured while painting. Painting asks the model only for rows in the damaged
 * area. A click without drag or modifiers, or Return, emits rowActivated, and the copy key copies
 * the selected rows.
 */
#include "toolrun/outputview.h"

#include "toolrun/outputmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Room between the left edge and the text.
constexpr int textMargin = 4;
// Tab stops every 8 columns, counted from the start of the expanded text.
constexpr int tabColumns = 8;

QString withTabsExpanded(const QString &text)
{
    if (!text.contains(u'\t'))
        return text;
    QString expanded;
    expanded.reserve(text.size() + tabColumns);
    for (const QChar character : text) {
        if (character == u'\t')
            expanded.append(QString(tabColumns - expanded.size() % tabColumns, u' '));
        else
            expanded.append(character);
    }
    return expanded;
}

// Whether each character takes one column of a fixed-pitch font: then a piece of a long line can
// be drawn alone, at its column.
bool isOneColumnEach(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar character) {
        const char16_t code = character.unicode();
        return (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff);
    });
}
} // namespace

OutputView::OutputView(QWidget *parent) : QListView(parent)
{
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    // Moves arrive without a pressed button, which mouseMoveEvent needs to show the hand over
    // links.
    viewport()->setMouseTracking(true);
}

void OutputView::setModel(QAbstractItemModel *model)
{
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &OutputView::modelChanged);
    modelChanged();
}

void OutputView::reset()
{
    QListView::reset();
    // A reset starts a new run: the measured width is forgotten and both scroll bars return to the
    // start.
    m_widestDrawn = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    modelChanged();
}

void OutputView::doItemsLayout()
{
    // Rows need no placing: where each one lies follows from its number.
    QAbstractItemView::doItemsLayout();
}

void OutputView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    modelChanged();
}

// QListView would look the rows up in its own layout, which is never made here; to assistive
// technology, a row's number is its item's.
void OutputView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void OutputView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void OutputView::modelChanged()
{
    // Row positions depend only on their numbers, so a change of rows needs new scroll ranges and
    // a repaint, not a layout.
    updateGeometries();
    viewport()->update();
}

int OutputView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int OutputView::rowHeight() const
{
    // At least 1, so the divisions by row height in rowAt, fullyVisibleRows and paintEvent never
    // divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int OutputView::rowAt(int y) const
{
    const int height = rowHeight();
    // Rounded down also above the viewport, where a drag may reach.
    const int offset = y >= 0 ? y / height : -((-y + height - 1) / height);
    return verticalScrollBar()->value() + offset;
}

int OutputView::fullyVisibleRows() const
{
    // Partly visible rows are not counted; at least 1, so paging always moves.
    return std::max(1, viewport()->height() / rowHeight());
}

qreal OutputView::characterWidth() const
{
    // One column of the fixed-pitch font; it measures every character only when each takes one
    // column.
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('x'));
}

int OutputView::contentWidth() const
{
    const int widest = int(std::ceil(qreal(m_widestRow) * characterWidth()));
    // The larger of the width promised by the model's character count and the widest drawn, plus a
    // margin each side.
    return std::max(widest, m_widestDrawn) + 2 * textMargin;
}

void OutputView::setWidestRow(qsizetype characters)
{
    // The pane calls this at every showing; an unchanged width skips the scroll bar update.
    if (characters == m_widestRow)
        return;
    m_widestRow = characters;
    updateGeometries();
}

QModelIndex OutputView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    // Points below the last row, or above row 0, hit nothing.
    if (row < 0 || row >= rowCount())
        return QModelIndex();
    return model()->index(row, 0, rootIndex());
}

QRect OutputView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return QRect();
    const int height = rowHeight();
    // Each row spans the viewport's width, whatever the horizontal scroll.
    return QRect(0, (index.row() - verticalScrollBar()->value()) * height, viewport()->width(), height);
}

void OutputView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // Works in rows: the vertical value is the top row. Example with 20 visible rows and top 100:
    // row 130 with EnsureVisible sets 111, putting it on the last full row.
    const int row = index.row();
    const int top = verticalScrollBar()->value();
    const int visible = fullyVisibleRows();
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            verticalScrollBar()->setValue(row);
        else if (row >= top + visible)
            verticalScrollBar()->setValue(row - visible + 1);
        break;
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        // The scroll bar clamps values beyond its range, so rows near either end stop at the edge.
        verticalScrollBar()->setValue(row - visible + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - visible / 2);
        break;
    }
}

QModelIndex OutputView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return QModelIndex();
    // Without a current row, keys start from the top visible row.
    const int current = currentIndex().isValid() ? currentIndex().row() : verticalScrollBar()->value();
    // A page is one row less than what fits, keeping a row of context.
    const int page = std::max(1, fullyVisibleRows() - 1);
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current - page;
        break;
    case MovePageDown:
        row = current + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // Rows are whole: sideways is a scroll through long lines.
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                      : QAbstractSlider::SliderSingleStepAdd);
        // Returning the current row leaves the selection where it was.
        return currentIndex();
    }
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

int OutputView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int OutputView::verticalOffset() const
{
    // Offsets are pixels; the vertical one converts the row-counting scroll bar.
    return verticalScrollBar()->value() * rowHeight();
}

bool OutputView::isIndexHidden(const QModelIndex &) const
{
    // No row is ever hidden.
    return false;
}

void OutputView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = rowCount();
    if (count == 0 || !selectionModel())
        return;
    // Clamped, so a drag past either end still selects up to the first or last row.
    const int first = std::clamp(rowAt(rect.top()), 0, count - 1);
    const int last = std::clamp(rowAt(rect.bottom()), 0, count - 1);
    const QItemSelection rows(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(rows, command);
}

QRegion OutputView::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only the selected rows within sight need repainting, each range one rectangle.
    const int top = verticalScrollBar()->value();
    const int bottom = top + fullyVisibleRows();
    const int height = rowHeight();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += QRect(0, (first - top) * height, viewport()->width(), (last - first + 1) * height);
    }
    return region;
}

void OutputView::updateGeometries()
{
    const int visible = fullyVisibleRows();
    // The highest top row puts the last rows on the last full page; with no more than a page of
    // rows there is no vertical scrolling.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - width));
    horizontalScrollBar()->setPageStep(width);
    // A horizontal step is four columns.
    horizontalScrollBar()->setSingleStep(std::max(1, int(characterWidth() * 4)));
    QAbstractItemView::updateGeometries();
}

void OutputView::scrollContentsBy(int dx, int dy)
{
    // The vertical scroll bar counts rows.
    viewport()->scroll(dx, dy * rowHeight());
}

QString OutputView::selectedText() const
{
    if (!selectionModel())
        return QString();
    std::vector<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // Selection ranges need not be sorted or disjoint; sorting and removing duplicates copies each
    // row once, top to bottom.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList lines;
    lines.reserve(qsizetype(rows.size()));
    for (int row : rows)
        lines << model()->index(row, 0, rootIndex()).data().toString();
    return lines.join(u'\n');
}

bool OutputView::event(QEvent *event)
{
    // The copy key copies what is selected here; the Edit menu's Copy, which the key would
    // otherwise trigger, copies from the editor.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QAbstractItemView::event(event);
}

void OutputView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        // With nothing selected, the clipboard keeps what it had.
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    // Return activates the current row whether or not it holds a link; the pane ignores rows
    // without one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void OutputView::mousePressEvent(QMouseEvent *event)
{
    // Kept to tell a click from a drag at release.
    m_pressedAt = event->position().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

void OutputView::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool link = index.data(OutputModel::LinkRole).toBool();
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void OutputView::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A drag that selected lines is not a click, nor is a click with Shift or Ctrl, which selects.
    const bool dragged = (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance();
    const bool selecting = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && !dragged && !selecting && index.isValid())
        emit rowActivated(index.row());
}

void OutputView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int height = rowHeight();
    const int top = verticalScrollBar()->value();
    // Only rows meeting the damaged area are fetched from the model; last stops at the final row.
    const int first = std::max(0, top + event->rect().top() / height);
    const int last = std::min(rowCount() - 1, top + event->rect().bottom() / height);
    // drawRow() may widen m_widestDrawn. The scroll bars are then updated from the event loop,
    // after this paint.
    const int widestBefore = m_widestDrawn;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect rect(0, (row - top) * height, viewport()->width(), height);
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        drawRow(painter, index, rect, selected);
        if (row == currentIndex().row() && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect;
            focus.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
    // A row drawn wider than its characters promised (tabs, wide characters) widens the view.
    if (m_widestDrawn > widestBefore)
        QTimer::singleShot(0, this, [this] { updateGeometries(); });
}

void OutputView::drawRow(QPainter &painter, const QModelIndex &index, const QRect &rect, bool selected)
{
    // An unfocused view draws with the inactive colours.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    if (selected)
        painter.fillRect(rect, palette().brush(group, QPalette::Highlight));
    const QVariant fontData = index.data(Qt::FontRole);
    // The model's bold or underline fills out the view's fixed-pitch font.
    const QFont rowFont = fontData.isValid() ? fontData.value<QFont>().resolve(font()) : font();
    const QVariant colour = index.data(Qt::ForegroundRole);
    // The selection's text colour wins over a link's colour, so the row stays readable on the
    // highlight.
    painter.setPen(selected          ? palette().color(group, QPalette::HighlightedText)
                   : colour.isValid() ? colour.value<QColor>()
                                      : palette().color(group, QPalette::Text));
    painter.setFont(rowFont);

    QString text = withTabsExpanded(index.data().toString());
    const qreal columnWidth = characterWidth();
    // Two spare columns cover the partly visible ones at each edge.
    const int visibleColumns = int(viewport()->width() / columnWidth) + 2;
    qsizetype firstColumn = 0;
    if (isOneColumnEach(text)) {
        // For one-column text the width is computed, not measured.
        m_widestDrawn = std::max(m_widestDrawn, int(std::ceil(qreal(text.size()) * columnWidth)));
        // Of a long line, only what is in sight is laid out.
        if (text.size() > visibleColumns) {
            // Starts one column early so a character cut by the left edge is still drawn. Example:
            // offset 100 px with 7.5 px columns gives column 13 − 1 = 12, drawn at x = 4 − 100 +
            // 90 = −6.
            firstColumn = std::max<qsizetype>(0, qsizetype(horizontalOffset() / columnWidth) - 1);
            text = text.mid(firstColumn, visibleColumns + 1);
        }
    } else {
        // Other text is measured whole, so wide characters set the width they need.
        m_widestDrawn = std::max(m_widestDrawn, QFontMetrics(rowFont).horizontalAdvance(text));
    }
    const qreal x = textMargin - horizontalOffset() + qreal(firstColumn) * columnWidth;
    // The baseline: the row's top plus the font's ascent.
    painter.drawText(QPointF(x, rect.top() + QFontMetricsF(rowFont).ascent()), text);
}
