#pragma once

#include <QListView>

// The Output pane's lines: one row per line, all of one height, so that a view of a million lines
// costs what a view of twenty does; only the rows in sight are asked for and drawn. Rows are
// selected whole, with the mouse and with Shift and the arrow keys, and the copy key copies them.
// It is a list view to assistive technology, which reads each line as an item; but QListView's
// own layout, which places every row anew whenever rows come, is never made.
class OutputView : public QListView
{
    Q_OBJECT

public:
    explicit OutputView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void reset() override;
    void doItemsLayout() override;

    // The selected rows, one line each, in order.
    QString selectedText() const;
    // The widest row in characters, so that the view scrolls as far as it reaches.
    void setWidestRow(qsizetype characters);

signals:
    // A row was clicked, not dragged across, or Return was pressed on it.
    void rowActivated(int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rowCount() const;
    int rowHeight() const;
    // The row at a height of the viewport, in or out of the model's range.
    int rowAt(int y) const;
    int fullyVisibleRows() const;
    qreal characterWidth() const;
    int contentWidth() const;
    void drawRow(QPainter &painter, const QModelIndex &index, const QRect &rect, bool selected);
    void modelChanged();

    qsizetype m_widestRow = 0; // characters
    int m_widestDrawn = 0;     // pixels, of the rows drawn so far
    QPoint m_pressedAt;
};
