/*
 * Paints a search result: the style draws the row's background, selection and focus with the text
 * removed, then a QTextLayout draws the text on one line with the match span bold on a translucent
 * highlight tint.
 */
#include "workspace/matchhighlight.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void MatchHighlight::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int length = index.data(MatchLengthRole).toInt();
    // A row without a positive match length paints as an ordinary item.
    if (length <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear(); // the style draws the row, selection and focus; the text is ours
    const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);

    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    QColor tint = item.palette.color(QPalette::Highlight);
    tint.setAlpha(70);
    marked.setBackground(tint);
    QTextLayout layout(text, item.font);
    // Start and length index the row's text: start 4 and length 3 mark characters 4 to 6.
    layout.setFormats({{index.data(MatchStartRole).toInt(), length, marked}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6); // one line, cut by the clip: results are never wrapped
    layout.endLayout();

    const bool selected = item.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The text is inset by the focus frame's margin plus one pixel and centred vertically in the
    // text rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    layout.draw(painter, QPointF(textRect.left() + margin, textRect.top() + (textRect.height() - line.height()) / 2));
    painter->restore();
}
