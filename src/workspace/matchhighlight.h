#pragma once

#include <QStyledItemDelegate>

// Draws a result's text with its match marked: the part of the text that the index's
// MatchStartRole and MatchLengthRole name, in bold on a tint of the selection colour.
class MatchHighlight final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int MatchStartRole = Qt::UserRole + 100;
    static constexpr int MatchLengthRole = Qt::UserRole + 101;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
