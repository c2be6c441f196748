#pragma once

#include "core/cdatatypes.h"
#include "core/watchvalues.h"

#include <QDockWidget>
#include <QHash>
#include <QTimer>

class ProgramData;
class QTreeWidget;
class QTreeWidgetItem;

// The Watch dock: expressions the user types, one a row, with their values at each pause (those
// that changed highlighted) and, while the game runs and the dock is seen, a few times a second.
// Structs and arrays open as a tree. A value typed over another is written to the game's RAM.
class WatchDock : public QDockWidget
{
    Q_OBJECT

public:
    // Reads while the game runs at most this often: each read stalls the emulator a moment.
    static constexpr int runningRefreshMs = 250;

    WatchDock(ProgramData &data, QWidget *parent = nullptr);

    QStringList expressions() const;
    void setExpressions(const QStringList &expressions);
    // Adds a row at the end (or finds the one there is) and shows it.
    void addWatch(const QString &expression);
    QTreeWidget *tree() const { return m_tree; }

signals:
    void expressionsChanged();
    // The row menu's Break on write / Break on read.
    void breakOnAccessWanted(const QString &expression, bool write);
    // A value that could not be written, for the status line.
    void message(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a row shows: its bytes in the work RAM, its type, the format of its watch.
    struct Node
    {
        bool valid = false;
        int offset = 0;
        CTypePointer type;
    };

    QTreeWidgetItem *newWatchItem(const QString &expression);
    QTreeWidgetItem *addRow() const;
    bool isWatch(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *topOf(QTreeWidgetItem *item) const;
    WatchFormat formatOf(QTreeWidgetItem *item) const;
    void refresh();
    void showNode(QTreeWidgetItem *item, const Node &node);
    void fillChildren(QTreeWidgetItem *item);
    void removeChildren(QTreeWidgetItem *item);
    void edited(QTreeWidgetItem *item, int column);
    void writeValue(QTreeWidgetItem *item);
    bool isWritable(const QTreeWidgetItem *item) const;
    bool canEdit(const QModelIndex &index) const;
    QString editText(const QModelIndex &index) const;
    void editCurrent();
    void removeCurrent();
    void showMenu(const QPoint &position);
    void refreshWhileRunning();
    // The group at the top with the locals of the function at the PC, while paused.
    void showLocals();
    QList<QTreeWidgetItem *> watchItems() const;

    ProgramData &m_data;
    QTreeWidget *m_tree;
    QHash<const QTreeWidgetItem *, Node> m_nodes;
    QTreeWidgetItem *m_locals = nullptr;
    QTimer m_runningRefresh;
    bool m_updating = false; // our own changes of the rows, not the user's edits
};
