/*
 * Shows and edits the watches in a three-column tree. Watches are top-level rows, and the add row
 * always stays last; while ProgramData has locals to show, a Locals row comes first. refresh
 * resolves each watch's expression through ProgramData, records the offset and type as a Node
 * keyed by item in m_nodes, and shows the value, the type and a changed highlight; expanded rows
 * show their parts recursively. m_updating keeps itemChanged signals from programmatic text
 * changes from being taken as user edits. Expression edits add, rename or remove watches, value
 * edits are parsed and written through ProgramData, and while the program runs a timer asks for
 * the work RAM again.
 */
#include "debug/watchdock.h"

#include "debug/programdata.h"
#include "editing/textfont.h"
#include "emulator/debugsession.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {
// The column order matches the header labels set in the constructor.
enum Column { ExpressionColumn, ValueColumn, TypeColumn };
// Only watch rows and their parts carry it; children of the Locals row do not, and showMenu
// refuses rows without it.
constexpr int expressionRole = Qt::UserRole;     // the row's own expression: "ships[2].x"
// Only top-level rows carry it; parts read it from their top row through formatOf.
constexpr int formatRole = Qt::UserRole + 1;     // a watch's WatchFormat
const QString addRowHint = QStringLiteral("Type an expression to watch: score, ships[2].x, $2098:2");

QColor changedColour()
{
    return QColor(255, 230, 150);
}

// Opens an editor only on a cell that can be changed, and fills a value's editor with the value
// as it is typed (a number, not "'A'" when the row shows characters).
class WatchDelegate : public QStyledItemDelegate
{
public:
    using CanEdit = std::function<bool(const QModelIndex &)>;
    using EditText = std::function<QString(const QModelIndex &)>;

    // Both callbacks are asked on each edit, so they see the state of the tree at that moment.
    WatchDelegate(CanEdit canEdit, EditText editText, QObject *parent)
        : QStyledItemDelegate(parent), m_canEdit(std::move(canEdit)), m_editText(std::move(editText))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A null editor means a double-click or the edit key on a read-only cell opens nothing.
        return m_canEdit(index) ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The base fills the editor with the shown text; a non-null text from editText then
        // replaces it, while a null one keeps the shown text, as for expressions.
        QStyledItemDelegate::setEditorData(editor, index);
        const QString text = m_editText(index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !text.isNull())
            line->setText(text);
    }

private:
    CanEdit m_canEdit;
    EditText m_editText;
};
} // namespace

WatchDock::WatchDock(ProgramData &data, QWidget *parent)
    : QDockWidget(QStringLiteral("Watch"), parent), m_data(data), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("WatchDock"));
    m_tree->setObjectName(QStringLiteral("WatchTree"));
    m_tree->setAccessibleName(QStringLiteral("Watch"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("Expression"), QStringLiteral("Value"), QStringLiteral("Type")});
    m_tree->setFont(editorFont());
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setItemDelegate(new WatchDelegate([this](const QModelIndex &index) { return canEdit(index); },
                                              [this](const QModelIndex &index) { return editText(index); }, m_tree));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The value takes the room the names and types leave, which a narrow dock makes scarce.
    m_tree->header()->setSectionResizeMode(ExpressionColumn, QHeaderView::ResizeToContents);
    m_tree->header()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(TypeColumn, QHeaderView::ResizeToContents);
    // With the last section stretching, the Type column would take the spare width meant for
    // Value.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setMinimumSectionSize(40);
    // The filter takes Return and Delete for the tree; see eventFilter.
    m_tree->installEventFilter(this);
    setWidget(m_tree);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    // The add row is made before any watch, and newWatchItem inserts above it, so it stays the
    // last top-level item that addRow returns.
    auto *add = new QTreeWidgetItem(m_tree);
    add->setFlags(add->flags() | Qt::ItemIsEditable);
    // The hint goes in the value column so that the expression column stays empty for typing.
    add->setText(ValueColumn, addRowHint);
    add->setForeground(ValueColumn, palette().brush(QPalette::Disabled, QPalette::Text));
    add->setData(ExpressionColumn, Qt::AccessibleTextRole, QStringLiteral("New watch"));

    connect(m_tree, &QTreeWidget::itemChanged, this, &WatchDock::edited);
    // The parts are built first, and refresh then fills in their values.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        fillChildren(item);
        refresh();
    });
    // Collapsing deletes the parts; expanding again builds them afresh.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &WatchDock::removeChildren);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &WatchDock::showMenu);
    connect(&m_data, &ProgramData::changed, this, &WatchDock::refresh);

    m_runningRefresh.setInterval(runningRefreshMs);
    connect(&m_runningRefresh, &QTimer::timeout, this, &WatchDock::refreshWhileRunning);
    connect(m_data.session(), &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        if (state == DebugSession::State::Running)
            m_runningRefresh.start();
        else
            m_runningRefresh.stop();
    });
}

QTreeWidgetItem *WatchDock::addRow() const
{
    // Relies on the add row being the last top-level item.
    return m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
}

bool WatchDock::isWatch(const QTreeWidgetItem *item) const
{
    // A watch is any top-level row except the add row and the Locals row.
    return item && !item->parent() && item != addRow() && item != m_locals;
}

QList<QTreeWidgetItem *> WatchDock::watchItems() const
{
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (isWatch(m_tree->topLevelItem(i)))
            items << m_tree->topLevelItem(i);
    }
    return items;
}

QTreeWidgetItem *WatchDock::topOf(QTreeWidgetItem *item) const
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

WatchFormat WatchDock::formatOf(QTreeWidgetItem *item) const
{
    return WatchFormat(topOf(item)->data(ExpressionColumn, formatRole).toInt());
}

QStringList WatchDock::expressions() const
{
    QStringList all;
    for (const QTreeWidgetItem *item : watchItems())
        all << item->data(ExpressionColumn, expressionRole).toString();
    return all;
}

QTreeWidgetItem *WatchDock::newWatchItem(const QString &expression)
{
    auto *item = new QTreeWidgetItem;
    item->setText(ExpressionColumn, expression);
    item->setData(ExpressionColumn, expressionRole, expression);
    item->setData(ExpressionColumn, formatRole, int(WatchFormat::Natural));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Inserted just above the add row, which keeps the add row last.
    m_tree->insertTopLevelItem(m_tree->topLevelItemCount() - 1, item);
    return item;
}

void WatchDock::setExpressions(const QStringList &expressions)
{
    // The guard keeps the deletes and inserts from reaching edited; a single refresh at the end
    // fills in all values. No expressionsChanged is emitted here.
    m_updating = true;
    for (QTreeWidgetItem *item : watchItems()) {
        removeChildren(item);
        m_nodes.remove(item);
        delete item;
    }
    for (const QString &expression : expressions)
        newWatchItem(expression);
    m_updating = false;
    refresh();
}

void WatchDock::addWatch(const QString &expression)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty())
        return;
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItem *watch : watchItems()) {
        // The first watch with the same trimmed expression wins, so adding a duplicate just
        // selects the existing row.
        if (!item && watch->data(ExpressionColumn, expressionRole).toString() == trimmed)
            item = watch;
    }
    if (!item) {
        m_updating = true;
        item = newWatchItem(trimmed);
        m_updating = false;
        refresh();
        emit expressionsChanged();
    }
    // A new watch and an existing one are shown, raised and selected alike.
    show();
    raise();
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
}

void WatchDock::refresh()
{
    m_updating = true;
    // Locals come first, since showLocals may insert or delete row 0; watchItems never includes
    // that row.
    showLocals();
    for (QTreeWidgetItem *item : watchItems()) {
        // Each watch is resolved afresh on every refresh, so a reloaded program's symbols and the
        // current RAM are used.
        const WatchPlace place = m_data.place(item->data(ExpressionColumn, expressionRole).toString());
        Node node;
        node.valid = place.isValid();
        node.offset = place.offset;
        node.type = place.type;
        // An unresolved watch loses its parts and its Node, which makes it unwritable; its error
        // replaces the value.
        if (!node.valid) {
            removeChildren(item);
            m_nodes.remove(item);
            item->setText(ValueColumn, place.error);
            item->setForeground(ValueColumn, palette().brush(QPalette::Disabled, QPalette::Text));
            item->setData(ValueColumn, Qt::BackgroundRole, QVariant());
            item->setText(TypeColumn, QString());
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
            continue;
        }
        item->setForeground(ValueColumn, palette().brush(QPalette::Text));
        showNode(item, node);
    }
    m_updating = false;
}

void WatchDock::showLocals()
{
    const ProgramData::Locals locals = m_data.locals();
    // Both are empty when not paused or when the pause is outside C, and the Locals row is then
    // deleted.
    if (locals.function.isEmpty() && locals.note.isEmpty()) {
        if (m_locals) {
            removeChildren(m_locals);
            delete m_locals;
            m_locals = nullptr;
        }
        return;
    }
    if (!m_locals) {
        m_locals = new QTreeWidgetItem;
        m_tree->insertTopLevelItem(0, m_locals);
        m_locals->setExpanded(true);
    }
    m_locals->setText(ExpressionColumn, locals.function.isEmpty() ? QStringLiteral("Locals")
                                                                  : QStringLiteral("Locals of %1").arg(locals.function));
    m_locals->setText(ValueColumn, locals.note);
    m_locals->setForeground(ValueColumn, palette().brush(QPalette::Disabled, QPalette::Text));
    // Another function, or the same one at another stop: the rows are made afresh.
    QStringList names;
    for (const ProgramData::Local &local : locals.variables)
        names << local.name;
    QStringList shown;
    for (int i = 0; i < m_locals->childCount(); ++i)
        shown << m_locals->child(i)->text(ExpressionColumn);
    // Rows are rebuilt only when the names differ, so at another stop of the same function an
    // expanded local keeps its parts.
    if (names != shown) {
        removeChildren(m_locals);
        for (const QString &name : names) {
            auto *child = new QTreeWidgetItem(m_locals);
            child->setText(ExpressionColumn, name);
            child->setFlags(child->flags() | Qt::ItemIsEditable);
        }
    }
    for (int i = 0; i < locals.variables.size(); ++i) {
        const WatchPlace &place = locals.variables[i].place;
        QTreeWidgetItem *child = m_locals->child(i);
        // An invalid local loses its Node, so its value cannot be edited; it shows the error, such
        // as "past the end of hucc's stack".
        if (!place.isValid()) {
            m_nodes.remove(child);
            child->setText(ValueColumn, place.error);
            continue;
        }
        showNode(child, {true, place.offset, place.type});
    }
}

void WatchDock::showNode(QTreeWidgetItem *item, const Node &node)
{
    // The Node is recorded first, so writeValue, isWritable and fillChildren find this row's
    // offset and type.
    m_nodes.insert(item, node);
    const WatchPlace place{node.offset, node.type->size, node.type, {}};
    const QByteArray bytes = m_data.bytes(place);
    const QByteArray before = m_data.previousBytes(place);
    const WatchFormat format = formatOf(item);
    // Empty bytes mean the RAM has not been read, or the place lies outside it.
    item->setText(ValueColumn, bytes.isEmpty() ? QStringLiteral("not read yet") : watchValueText(bytes, *node.type, format));
    item->setText(TypeColumn, watchTypeText(*node.type));
    // A highlight needs two non-empty reads: before 03 and now 04 gives a bold, coloured value
    // with the tooltip of the earlier value, while the first read after a start shows none.
    const bool changed = !before.isEmpty() && !bytes.isEmpty() && before != bytes;
    item->setData(ValueColumn, Qt::BackgroundRole, changed ? QVariant(changedColour()) : QVariant());
    item->setToolTip(ValueColumn, changed ? QStringLiteral("Was %1").arg(watchValueText(before, *node.type, format))
                                          : QString());
    QFont font = item->font(ValueColumn);
    font.setBold(changed);
    item->setFont(ValueColumn, font);
    const QList<WatchPart> parts = watchParts(*node.type);
    item->setChildIndicatorPolicy(parts.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::ShowIndicator);
    // Collapsed rows have no children, since collapsing deletes them; only expanded, built rows
    // update their parts.
    if (!item->isExpanded() || item->childCount() == 0)
        return;
    // Children pair with parts by index, so the trailing "…" row, past parts.size(), is skipped; a
    // part at 2 in a struct at $40 lies at $42.
    for (int i = 0; i < parts.size() && i < item->childCount(); ++i)
        showNode(item->child(i), {true, node.offset + parts[i].offset, parts[i].type});
}

void WatchDock::fillChildren(QTreeWidgetItem *item)
{
    const Node node = m_nodes.value(item);
    if (!node.valid || item->childCount() > 0)
        return;
    // exchange restores the caller's guard afterwards, so a call made during refresh does not
    // clear it early.
    const bool updating = std::exchange(m_updating, true);
    const QString expression = item->data(ExpressionColumn, expressionRole).toString();
    const QList<WatchPart> parts = watchParts(*node.type);
    for (const WatchPart &part : parts) {
        auto *child = new QTreeWidgetItem(item);
        child->setText(ExpressionColumn, part.label);
        // A part's expression is the parent's expression followed by the label; this is what the
        // menu and break requests use.
        child->setData(ExpressionColumn, expressionRole, expression + part.label);
        child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
    // For an array longer than its parts, say 100 elements with 16 parts, the row reads "84 more:
    // watch ships[16] and on".
    if (node.type->kind == CType::Kind::Array && node.type->count > parts.size()) {
        auto *more = new QTreeWidgetItem(item);
        more->setText(ExpressionColumn, QStringLiteral("…"));
        more->setText(ValueColumn, QStringLiteral("%1 more: watch %2[%3] and on").arg(node.type->count - parts.size())
                                       .arg(expression)
                                       .arg(parts.size()));
        more->setForeground(ValueColumn, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    m_updating = updating;
}

void WatchDock::removeChildren(QTreeWidgetItem *item)
{
    const bool updating = std::exchange(m_updating, true);
    while (item->childCount() > 0) {
        QTreeWidgetItem *child = item->child(0);
        // Grandchildren go first and every removed item's Node is dropped, so m_nodes keeps no
        // entry for a deleted item.
        removeChildren(child);
        m_nodes.remove(child);
        delete item->takeChild(0);
    }
    m_updating = updating;
}

void WatchDock::edited(QTreeWidgetItem *item, int column)
{
    // Changes made by the dock itself are not edits.
    if (m_updating)
        return;
    // A value edit can come from any row: watches, parts or locals.
    if (column == ValueColumn) {
        writeValue(item);
        return;
    }
    if (column != ExpressionColumn || item->parent())
        return;
    const QString expression = item->text(ExpressionColumn).trimmed();
    // The add row is emptied under the guard, and the typed text becomes a new watch above it.
    if (item == addRow()) {
        m_updating = true;
        item->setText(ExpressionColumn, QString());
        m_updating = false;
        if (!expression.isEmpty())
            addWatch(expression);
        return;
    }
    // Clearing a watch's expression removes the watch.
    if (expression.isEmpty()) {
        m_tree->setCurrentItem(item);
        removeCurrent();
        return;
    }
    m_updating = true;
    // The old parts belong to the old expression, so they go before the new one is resolved.
    removeChildren(item);
    item->setText(ExpressionColumn, expression);
    item->setData(ExpressionColumn, expressionRole, expression);
    m_updating = false;
    refresh();
    emit expressionsChanged();
}

void WatchDock::writeValue(QTreeWidgetItem *item)
{
    const Node node = m_nodes.value(item);
    const QString typed = item->text(ValueColumn);
    // Refresh puts the shown value back over the typed text.
    if (!node.valid) {
        refresh();
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = watchValueBytes(typed, *node.type, &error);
    // On a parse failure the error is reported and refresh restores the old text.
    if (!bytes) {
        emit message(QStringLiteral("%1 was not changed: %2")
                         .arg(item->data(ExpressionColumn, expressionRole).toString(), error));
        refresh();
        return;
    }
    m_data.write({node.offset, node.type->size, node.type, {}}, *bytes);
    refresh(); // the old value until the emulator's RAM is read again
}

bool WatchDock::isWritable(const QTreeWidgetItem *item) const
{
    const Node node = m_nodes.value(item);
    // Only scalar kinds, and only while the session is active; structs and arrays take no typed
    // value.
    return node.valid && m_data.session()->isActive()
        && (node.type->kind == CType::Kind::Integer || node.type->kind == CType::Kind::Pointer
            || node.type->kind == CType::Kind::Unknown);
}

bool WatchDock::canEdit(const QModelIndex &index) const
{
    const QTreeWidgetItem *item = m_tree->itemFromIndex(index);
    if (index.column() == ExpressionColumn)
        return isWatch(item) || item == addRow();
    return index.column() == ValueColumn && isWritable(item);
}

QString WatchDock::editText(const QModelIndex &index) const
{
    const QTreeWidgetItem *item = m_tree->itemFromIndex(index);
    if (index.column() != ValueColumn || !isWritable(item))
        return QString();
    const Node node = m_nodes.value(item);
    const QByteArray bytes = m_data.bytes({node.offset, node.type->size, node.type, {}});
    if (bytes.isEmpty())
        return QString();
    // Unknown types edit in their natural format and all others in decimal, so a character shown
    // as 'A' edits as 65.
    return watchValueText(bytes, *node.type,
                          node.type->kind == CType::Kind::Unknown ? WatchFormat::Natural : WatchFormat::Decimal);
}

void WatchDock::editCurrent()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // A value where one can be typed and the focus is on it, else a watch's expression.
    const QModelIndex value = m_tree->model()->index(m_tree->currentIndex().row(), ValueColumn,
                                                     m_tree->currentIndex().parent());
    // The value is preferred unless the focus is on an editable expression; on a part row, whose
    // expression cannot be edited, Return edits the value if it can.
    const bool onValue = m_tree->currentColumn() != ExpressionColumn || !canEdit(m_tree->currentIndex());
    if (onValue && canEdit(value))
        m_tree->edit(value);
    else
        m_tree->edit(m_tree->currentIndex().siblingAtColumn(ExpressionColumn));
}

void WatchDock::removeCurrent()
{
    // Works from any row of a watch: on a part it removes the whole watch, while the Locals and
    // add rows are left alone.
    QTreeWidgetItem *item = topOf(m_tree->currentItem());
    if (!isWatch(item))
        return;
    m_updating = true;
    removeChildren(item);
    m_nodes.remove(item);
    delete item;
    m_updating = false;
    emit expressionsChanged();
}

bool WatchDock::eventFilter(QObject *watched, QEvent *event)
{
    // A key that a row's editor let through (its Return) is the editor's, not the tree's.
    const QWidget *focus = QApplication::focusWidget();
    // The focus lies in an open editor when it is a descendant of the tree other than the tree
    // itself.
    const bool fromEditor = focus && focus != m_tree && m_tree->isAncestorOf(focus);
    if (watched == m_tree && event->type() == QEvent::KeyPress && !fromEditor) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCurrent();
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeCurrent();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void WatchDock::showMenu(const QPoint &position)
{
    QTreeWidgetItem *item = m_tree->itemAt(position);
    // A local has no name the resolver knows: no menu of a watch.
    if (!item || item == addRow() || topOf(item) == m_locals
        || item->data(ExpressionColumn, expressionRole).toString().isEmpty())
        return;
    m_tree->setCurrentItem(item);
    const QString expression = item->data(ExpressionColumn, expressionRole).toString();
    QMenu menu(this);
    // The group belongs to the menu and makes the four format actions exclusive.
    auto *formats = new QActionGroup(&menu);
    const WatchFormat current = formatOf(item);
    for (const auto &[format, text] : {std::pair{WatchFormat::Natural, QStringLiteral("&Natural")},
                                       std::pair{WatchFormat::Hex, QStringLiteral("&Hex")},
                                       std::pair{WatchFormat::Decimal, QStringLiteral("&Decimal")},
                                       std::pair{WatchFormat::Char, QStringLiteral("&Char")}}) {
        QAction *action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(format == current);
        formats->addAction(action);
        // exec below runs the menu to its end, so item still exists when an action fires.
        connect(action, &QAction::triggered, this, [this, item, format = format] {
            // The format is stored on the top row, so choosing one on a part changes the whole
            // watch.
            topOf(item)->setData(ExpressionColumn, formatRole, int(format));
            refresh();
        });
    }
    menu.addSeparator();
    // true asks to break on writes and false on reads, with the row's expression.
    connect(menu.addAction(QStringLiteral("Break on w&rite")), &QAction::triggered, this,
            [this, expression] { emit breakOnAccessWanted(expression, true); });
    connect(menu.addAction(QStringLiteral("Break on r&ead")), &QAction::triggered, this,
            [this, expression] { emit breakOnAccessWanted(expression, false); });
    // Removing is offered only on a watch's own row, not on its parts.
    if (!item->parent()) {
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("Re&move watch")), &QAction::triggered, this, &WatchDock::removeCurrent);
    }
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

void WatchDock::refreshWhileRunning()
{
    // Nothing is read for a dock that no one sees.
    if (!watchItems().isEmpty() && isVisible() && !visibleRegion().isEmpty())
        m_data.session()->refreshWorkRam();
}
