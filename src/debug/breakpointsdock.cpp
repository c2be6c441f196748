/*
 * Lists breakpoints in a tree: one checkable row per line breakpoint from BreakpointBook::list,
 * then one row per data breakpoint handed in by setDataBreakpoints. User actions on the rows
 * become requests. A check goes to the book or to dataBreakpointEnabled, Delete goes to the book
 * or to dataBreakpointRemoved, and activation of a line row goes to lineWanted. The tree is
 * rebuilt in full whenever the book changes or new data breakpoints arrive, so each row carries
 * its identity in item data roles. m_filling silences itemChanged while a rebuild sets the check
 * states.
 */
#include "debug/breakpointsdock.h"

#include "debug/breakpointbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {
// The roles tell the two kinds of row apart. A line row has lineRole above 0, because lines are
// 1-based; a data row has 0 there and its position in m_data under dataRole.
constexpr int fileRole = Qt::UserRole;     // a line breakpoint's file
constexpr int lineRole = Qt::UserRole + 1; // its line; 0 for a data breakpoint
constexpr int dataRole = Qt::UserRole + 2; // a data breakpoint's index
} // namespace

BreakpointsDock::BreakpointsDock(BreakpointBook &book, QWidget *parent)
    : QDockWidget(QStringLiteral("Breakpoints"), parent), m_book(book), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("BreakpointsDock"));
    m_tree->setObjectName(QStringLiteral("BreakpointsList"));
    m_tree->setAccessibleName(QStringLiteral("Breakpoints"));
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderLabels({QStringLiteral("Breakpoint"), QStringLiteral("Where")});
    m_tree->header()->setStretchLastSection(true);
    // The filter catches the Delete key on the tree (see eventFilter).
    m_tree->installEventFilter(this);
    setWidget(m_tree);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    connect(&m_book, &BreakpointBook::changed, this, &BreakpointsDock::refresh);
    connect(m_tree, &QTreeWidget::itemChanged, this, &BreakpointsDock::checked);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item->data(0, lineRole).toInt() > 0)
            emit lineWanted(item->data(0, fileRole).toString(), item->data(0, lineRole).toInt());
    });
    refresh();
}

void BreakpointsDock::setDataBreakpoints(const QList<DataWatch> &breakpoints)
{
    // dataRole indices, and the indices sent back in signals, are positions in this copy.
    m_data = breakpoints;
    refresh();
}

void BreakpointsDock::refresh()
{
    // Setting check states on the new items emits itemChanged. While m_filling is set, checked
    // ignores those signals.
    m_filling = true;
    m_tree->clear();
    for (const BreakpointBook::Line &line : m_book.list()) {
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, QStringLiteral("%1, line %2").arg(QFileInfo(line.fileName).fileName()).arg(line.line));
        item->setText(1, QDir::toNativeSeparators(QFileInfo(line.fileName).path()));
        item->setCheckState(0, line.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, fileRole, line.fileName);
        item->setData(0, lineRole, line.line);
    }
    for (int i = 0; i < m_data.size(); ++i) {
        const DataWatch &watch = m_data[i];
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, watch.expression);
        // Both flags give "read and write", read alone gives "read", and anything else gives
        // "write".
        item->setText(1, watch.read && watch.write ? QStringLiteral("break on read and write")
                         : watch.read              ? QStringLiteral("break on read")
                                                   : QStringLiteral("break on write"));
        item->setCheckState(0, watch.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, lineRole, 0);
        item->setData(0, dataRole, i);
    }
    m_filling = false;
}

void BreakpointsDock::checked(QTreeWidgetItem *item, int column)
{
    // Only changes to column 0, where the check box is, and only changes made outside a refill.
    if (m_filling || column != 0)
        return;
    const bool enabled = item->checkState(0) == Qt::Checked;
    // The file, line and flag are captured by value, so nothing refers to the item once a refill
    // clears the tree.
    const int line = item->data(0, lineRole).toInt();
    // Refilled by the book's signal, or by the owner of the data breakpoints: later, not while
    // the tree is still delivering this change.
    if (line > 0)
        QMetaObject::invokeMethod(this, [this, file = item->data(0, fileRole).toString(), line, enabled] {
            m_book.setEnabled(file, line, enabled);
        }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, [this, index = item->data(0, dataRole).toInt(), enabled] {
            emit dataBreakpointEnabled(index, enabled);
        }, Qt::QueuedConnection);
}

void BreakpointsDock::removeCurrent()
{
    // Delete with no current row does nothing.
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const int line = item->data(0, lineRole).toInt();
    // The book's changed signal refills the list. For a data row, DebugControls answers
    // dataBreakpointRemoved through dataBreakpointsChanged, which calls setDataBreakpoints.
    if (line > 0)
        m_book.remove(item->data(0, fileRole).toString(), line);
    else
        emit dataBreakpointRemoved(item->data(0, dataRole).toInt());
}

bool BreakpointsDock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeCurrent();
        // Returning true consumes the key, so the tree does not handle it as well.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}
