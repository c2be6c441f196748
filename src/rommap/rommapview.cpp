/*
 * Draws each area of a ROM map as a row with a label, a bar scaled from the area's capacity to the
 * bar's width, and a column for the difference since the previous build. setRows recomputes the
 * label and difference widths and the height, and paintEvent draws only the rows the dirty
 * rectangle touches. hitAt maps a mouse point back to a row, a byte offset and a section; that
 * result feeds tooltips, clicks and addressOf. An accessibility factory, installed once, exposes
 * the view as a list whose items are RowAccessible objects, registered on first request and
 * deleted with the view's interface.
 */
#include "rommap/rommapview.h"

#include "core/hexnumbers.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {
constexpr int margin = 4;
// The narrowest a bar may get; setRows makes the widget's minimum width include it.
constexpr int barMinimumWidth = 160;

QString hexAddress(quint32 address) { return dollarHex(address, 4); }

// One row of the map for assistive technology: its text is what the panel says of the area.
class RowAccessible : public QAccessibleInterface
{
public:
    RowAccessible(RomMapView *view, int row) : m_view(view), m_row(row) {}
    // The guarded pointer turns null once the view is destroyed, and a row beyond the current rows
    // is reported invalid.
    bool isValid() const override { return m_view && size_t(m_row) < m_view->rows().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view->window()->windowHandle(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, and only while the row still exists after setRows has replaced
        // the rows.
        return t == QAccessible::Name && isValid() ? m_view->rows()[size_t(m_row)].accessibleText() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QPoint start = m_view->pointOf(m_row, 0);
        // A 4-pixel strip centred on the bar's middle line, spanning the full width of the view.
        return QRect(m_view->mapToGlobal(QPoint(0, start.y() - 2)), QSize(m_view->width(), 4));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<RomMapView> m_view;
    int m_row;
};

class ViewAccessible : public QAccessibleWidget
{
public:
    explicit ViewAccessible(RomMapView *view) : QAccessibleWidget(view, QAccessible::List) {}
    int childCount() const override { return int(view()->rows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // Valid indexes are 0 to one below the row count.
        if (index < 0 || index >= childCount())
            return nullptr;
        // The registry owns the interfaces; one per row and view.
        auto &made = m_rows[index];
        // Registered once per index and kept by id, so repeated requests return the same
        // interface.
        if (!made)
            made = QAccessible::registerAccessibleInterface(new RowAccessible(view(), index));
        return QAccessible::accessibleInterface(made);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            // A linear search over the interfaces registered so far; rows never requested are not
            // found.
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    ~ViewAccessible() override
    {
        // The registry keeps the row interfaces until this destructor deletes them.
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

private:
    RomMapView *view() const { return static_cast<RomMapView *>(widget()); }
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface *viewAccessible(const QString &className, QObject *object)
{
    // Claims only RomMapView widgets and returns null for anything else, leaving those classes to
    // other factories.
    if (className == QLatin1String("RomMapView") && object && object->isWidgetType())
        return new ViewAccessible(static_cast<RomMapView *>(object));
    return nullptr;
}
} // namespace

RomMapView::RomMapView(QWidget *parent) : QWidget(parent)
{
    // The static initialiser runs once per process, so creating several views installs the factory
    // only once.
    static const bool installed = (QAccessible::installFactory(viewAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("RomMapView"));
    setAccessibleName(QStringLiteral("ROM map"));
    setMouseTracking(true);
    // The height is fixed, taken from sizeHint, which grows with the number of rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor RomMapView::kindColour(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Code: return QColor(0x3b, 0x6e, 0xc8);
    case SectionKind::Constants: return QColor(0x2e, 0x9e, 0x5b);
    case SectionKind::Data: return QColor(0xe0, 0xa0, 0x30);
    case SectionKind::Procedures: return QColor(0x8e, 0x5b, 0xc0);
    case SectionKind::Other: break;
    }
    return QColor(0x80, 0x80, 0x80);
}

QColor RomMapView::warningColour() { return QColor(0xd3, 0x2f, 0x2f); }

void RomMapView::setRows(std::vector<RomMapRow> rows)
{
    m_rows = std::move(rows);
    const QFontMetrics metrics = fontMetrics();
    m_labelWidth = 0;
    for (const RomMapRow &row : m_rows)
        m_labelWidth = std::max(m_labelWidth, metrics.horizontalAdvance(row.area.label()));
    m_labelWidth += 2 * margin;
    // The width of a sample text sized for the widest difference expected.
    m_differenceWidth = metrics.horizontalAdvance(QStringLiteral("+88888 full")) + 2 * margin;
    // Narrower, the panel scrolls rather than squeeze the bars to nothing.
    setMinimumWidth(m_labelWidth + barMinimumWidth + m_differenceWidth);
    updateGeometry();
    // Keeps the current width and takes the height of all the rows, so the scroll area can show
    // every row.
    resize(width(), sizeHint().height());
    update();
    // Screen readers are told the rows changed only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void RomMapView::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    update();
}

int RomMapView::rowHeight() const { return fontMetrics().height() + 6; }

QSize RomMapView::sizeHint() const
{
    // Three rows at a font height of 14 give rowHeight 20 and a height of 3 × 20 + 4 = 64.
    return QSize(m_labelWidth + barMinimumWidth + m_differenceWidth, int(m_rows.size()) * rowHeight() + margin);
}

QRect RomMapView::barRect(int row) const
{
    const int height = rowHeight();
    // The bar sits 3 pixels inside its row at top and bottom, and keeps at least 20 pixels of
    // width however narrow the view.
    return QRect(m_labelWidth, row * height + 3, std::max(width() - m_labelWidth - m_differenceWidth, 20), height - 6);
}

QPoint RomMapView::pointOf(int row, qint64 offset) const
{
    const QRect bar = barRect(row);
    const qint64 capacity = m_rows[size_t(row)].area.capacity();
    // Adding capacity / 2 rounds to the nearest pixel: on a 200-pixel bar over 8192 bytes, offset
    // 100 gives (20000 + 4096) / 8192 = 2.
    return QPoint(bar.left() + int((offset * bar.width() + capacity / 2) / capacity), bar.center().y());
}

void RomMapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_dimmed)
        painter.setOpacity(0.45);
    const int height = rowHeight();
    // Only the rows the dirty rectangle touches are painted, clamped to the last row that exists.
    const int first = std::max(event->rect().top() / height, 0);
    const int last = std::min(event->rect().bottom() / height, int(m_rows.size()) - 1);
    for (int row = first; row <= last; ++row)
        paintRow(painter, row);
}

void RomMapView::paintRow(QPainter &painter, int row) const
{
    const RomMapRow &data = m_rows[size_t(row)];
    const RomArea &area = data.area;
    const QRect bar = barRect(row);
    const QColor text = palette().color(QPalette::WindowText);
    const bool warning = data.warning();
    painter.setPen(warning ? warningColour() : text);
    painter.drawText(QRect(margin, bar.top(), m_labelWidth - 2 * margin, bar.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, area.label());
    painter.fillRect(bar, palette().color(QPalette::Base));
    const qint64 capacity = area.capacity();
    // The end is clamped to the capacity so an overflowing section stops at the bar's edge, and
    // every span gets at least one pixel so tiny sections still show.
    auto span = [&](qint64 from, qint64 to) {
        const int left = bar.left() + int(from * bar.width() / capacity);
        const int right = bar.left() + int(std::min(to, capacity) * bar.width() / capacity);
        return QRect(left, bar.top(), std::max(right - left, 1), bar.height());
    };
    if (area.sections.empty() && area.used && area.usedBytes > 0) {
        // Without sections the table gives only how much is used: shown from the start.
        const SectionKind kind = area.kind == RomArea::Kind::Bank ? SectionKind::Other : SectionKind::Data;
        painter.fillRect(span(0, area.usedBytes), kindColour(kind));
    }
    // Sections are painted in order, so a later section covers an earlier one where they overlap.
    for (const RomSection &section : area.sections)
        painter.fillRect(span(section.bankOffset(), section.bankEnd()), kindColour(section.kind));
    // Warning rows get a border 2 pixels wide in the warning colour; other rows get a 1-pixel
    // border in the palette's Mid colour.
    painter.setPen(QPen(warning ? warningColour() : palette().color(QPalette::Mid), warning ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QRect right(bar.right() + margin, bar.top(), m_differenceWidth - margin, bar.height());
    QString note = data.differenceText();
    if (warning) {
        // A solid mark: the warning reads without telling colours apart.
        painter.fillRect(QRect(right.left(), right.top() + 2, 6, right.height() - 4), warningColour());
        // The word says whether the area is exactly full or over its size.
        note = (note.isEmpty() ? QString() : note + u' ') + (area.full() ? QStringLiteral("full") : QStringLiteral("over"));
    }
    painter.setPen(warning ? warningColour() : text);
    painter.drawText(right.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, note);
}

RomMapView::Hit RomMapView::hitAt(const QPoint &point) const
{
    Hit hit;
    // A point below the last row, or above the widget, gives row -1.
    const int row = point.y() / rowHeight();
    if (point.y() < 0 || row >= int(m_rows.size()))
        return hit;
    hit.row = row;
    const QRect bar = barRect(row);
    if (point.x() < bar.left() || point.x() > bar.right())
        return hit;
    const RomArea &area = m_rows[size_t(row)].area;
    // On a 200-pixel bar over 8192 bytes, a point 50 pixels in gives offset 50 × 8192 / 200 =
    // 2048; clamping keeps the bar's right edge inside the area.
    hit.offset = std::clamp<qint64>(qint64(point.x() - bar.left()) * area.capacity() / bar.width(), 0, area.capacity() - 1);
    // Where sections overlap, the last one containing the offset wins, matching the drawing order.
    for (const RomSection &section : area.sections) {
        if (hit.offset >= section.bankOffset() && hit.offset < section.bankEnd())
            hit.section = &section;
    }
    return hit;
}

QString RomMapView::toolTipOf(const Hit &hit) const
{
    const RomMapRow &row = m_rows[size_t(hit.row)];
    // Off the bar, or on a RAM row, the tooltip is the row's summary.
    if (hit.offset < 0 || row.area.kind != RomArea::Kind::Bank)
        return row.accessibleText();
    QString text;
    if (hit.section) {
        const RomSection &section = *hit.section;
        text = QStringLiteral("%1 %2-%3, %4 bytes")
                   .arg(sectionKindName(section.kind), hexAddress(section.start), hexAddress(section.end))
                   .arg(section.bytes);
    } else {
        text = QStringLiteral("%1: free or unknown at offset %2").arg(row.area.label(), hexAddress(quint32(hit.offset)));
    }
    if (m_symbolAt) {
        // The symbol is looked up at the CPU address the click would use, not at the bank offset.
        const QString symbol = m_symbolAt(row.area.number, addressOf(hit));
        if (!symbol.isEmpty())
            text += QStringLiteral("\nNearest symbol: ") + symbol;
    }
    return text;
}

bool RomMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        // Outside every row, any open tooltip is closed; the event counts as handled in both
        // cases.
        if (hit.row < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), toolTipOf(hit), this);
        }
        return true;
    }
    return QWidget::event(event);
}

void RomMapView::mousePressEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // Only left clicks on a bank's bar are reported; anything else goes to the base class.
    if (event->button() != Qt::LeftButton || hit.offset < 0
        || m_rows[size_t(hit.row)].area.kind != RomArea::Kind::Bank) {
        QWidget::mousePressEvent(event);
        return;
    }
    emit bankPointClicked(m_rows[size_t(hit.row)].area.number, addressOf(hit));
}

quint32 RomMapView::addressOf(const Hit &hit) const
{
    const RomSection *page = hit.section;
    if (!page) {
        // Starting from a bank's size, any section in the bank beats the starting value; on a tie
        // the earlier section is kept.
        qint64 nearest = bankBytes;
        for (const RomSection &section : m_rows[size_t(hit.row)].area.sections) {
            // The distance is measured to a section's first or last byte, whichever is closer.
            const qint64 distance = std::min(std::abs(section.bankOffset() - hit.offset),
                                             std::abs(section.bankEnd() - 1 - hit.offset));
            if (distance < nearest) {
                nearest = distance;
                page = &section;
            }
        }
    }
    // A section starting at 0xC100 with bank offset 0x0100 puts the page at 0xC000, so offset
    // 0x0800 becomes 0xC800; with no section the page is 0.
    const quint32 pageStart = page ? page->start - quint32(page->bankOffset()) : 0;
    return pageStart + quint32(hit.offset);
}
