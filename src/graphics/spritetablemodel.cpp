/*
 * Serves the sprite rows to the table view: setRows swaps the whole list in one model reset, and
 * data gives each column's text, the emulator's picture as the icon of the Sprite column, and on
 * the Picture column a tool tip only when a line opens from the row.
 */
#include "graphics/spritetablemodel.h"

#include "core/hexnumbers.h"

namespace {
QString flagsOf(const HardwareSprite &sprite)
{
    // Priority always gives the first word, so the column is never empty: a sprite in front
    // flipped both ways reads "in front, h-flip, v-flip".
    QStringList flags{sprite.priority ? QStringLiteral("in front") : QStringLiteral("behind")};
    if (sprite.hFlip)
        flags << QStringLiteral("h-flip");
    if (sprite.vFlip)
        flags << QStringLiteral("v-flip");
    return flags.join(QStringLiteral(", "));
}
} // namespace

void SpriteTableModel::setRows(QList<SpriteRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int SpriteTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SpriteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString SpriteTableModel::text(const SpriteRow &row, int column) const
{
    const HardwareSprite &sprite = row.sprite;
    switch (column) {
    case Index:
        return QString::number(sprite.index);
    case Position:
        // An off-screen sprite keeps its numbers with a note, as in "300, 40 (off screen)".
        return QStringLiteral("%1, %2%3")
            .arg(sprite.x)
            .arg(sprite.y)
            .arg(row.onScreen ? QString() : QStringLiteral(" (off screen)"));
    case Size:
        return QStringLiteral("%1x%2").arg(sprite.width).arg(sprite.height);
    case Pattern:
        return dollarHex(sprite.patternAddress, 4);
    case Palette:
        return QString::number(sprite.palette);
    case Flags:
        return flagsOf(sprite);
    case Picture:
        return row.pictureName;
    default:
        return QString();
    }
}

QVariant SpriteTableModel::data(const QModelIndex &index, int role) const
{
    // The row check keeps an index made before setRows shrank the list from reading past its end.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SpriteRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return text(row, index.column());
    if (role == Qt::DecorationRole && index.column() == Index)
        return row.picture;
    if (role == Qt::ToolTipRole && index.column() == Picture && !row.source.fileName.isEmpty())
        return QStringLiteral("%1, line %2: double-click or Enter opens it").arg(row.source.fileName).arg(row.source.line);
    return {};
}

QVariant SpriteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles in Column order, the array sized by ColumnCount, so a new column needs its title here
    // too.
    static const char *const titles[ColumnCount] = {"Sprite", "Position", "Size", "Pattern", "Palette", "Flags", "Picture"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(titles[section]);
    return {};
}
