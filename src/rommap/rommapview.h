#pragma once

#include "core/rommaprows.h"

#include <QWidget>
#include <functional>

// The picture of a ROM map: one row per area (zero page, BSS, each bank) with its label, a bar of
// its bytes with each section at its place coloured by kind, and its change since the previous
// build. Full banks and RAM over its size are drawn in the warning colour. Only the rows in sight
// are painted. A screen reader reads each row as its accessible text.
class RomMapView : public QWidget
{
    Q_OBJECT

public:
    // The name of the symbol nearest before an address of a bank, or empty.
    using SymbolAt = std::function<QString(int bank, quint32 address)>;

    explicit RomMapView(QWidget *parent = nullptr);

    void setRows(std::vector<RomMapRow> rows);
    const std::vector<RomMapRow> &rows() const { return m_rows; }
    // A map left from an earlier run is drawn faded.
    void setDimmed(bool dimmed);
    bool dimmed() const { return m_dimmed; }
    void setSymbolAt(SymbolAt symbolAt) { m_symbolAt = std::move(symbolAt); }

    static QColor kindColour(SectionKind kind);
    static QColor warningColour();

    // The place in the widget of a byte of a row's bar, for tests and clicks alike.
    QPoint pointOf(int row, qint64 offset) const;
    QSize sizeHint() const override;

signals:
    // A click on a bank's bar: the bank and the CPU address of the byte, in the page of the
    // section under the click or else of the bank's nearest section (page 0 for a bank without).
    void bankPointClicked(int bank, quint32 address);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Hit
    {
        int row = -1;
        qint64 offset = -1; // -1: not on the bar
        const RomSection *section = nullptr;
    };
    Hit hitAt(const QPoint &point) const;
    QString toolTipOf(const Hit &hit) const;
    quint32 addressOf(const Hit &hit) const;
    int rowHeight() const;
    QRect barRect(int row) const;
    void paintRow(QPainter &painter, int row) const;

    std::vector<RomMapRow> m_rows;
    bool m_dimmed = false;
    int m_labelWidth = 0;
    int m_differenceWidth = 0;
    SymbolAt m_symbolAt;
};
