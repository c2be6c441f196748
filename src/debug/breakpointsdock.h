#pragma once

#include "core/watchmemory.h"

#include <QDockWidget>

class BreakpointBook;
class QTreeWidget;
class QTreeWidgetItem;

// The Breakpoints list: every line breakpoint of the session and every data breakpoint of the
// project, each with a box that enables or disables it; Delete removes the current one, and
// activating a line breakpoint opens its line.
class BreakpointsDock : public QDockWidget
{
    Q_OBJECT

public:
    BreakpointsDock(BreakpointBook &book, QWidget *parent = nullptr);

    void setDataBreakpoints(const QList<DataWatch> &breakpoints);
    QTreeWidget *tree() const { return m_tree; }

signals:
    void lineWanted(const QString &fileName, int line);
    void dataBreakpointEnabled(int index, bool enabled);
    void dataBreakpointRemoved(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void checked(QTreeWidgetItem *item, int column);
    void removeCurrent();

    BreakpointBook &m_book;
    QTreeWidget *m_tree;
    QList<DataWatch> m_data;
    bool m_filling = false;
};
