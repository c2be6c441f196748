#pragma once

#include "core/hardwaresprites.h"
#include "core/spriteloads.h"

#include <QAbstractTableModel>
#include <QIcon>

// One sprite as the Sprites dock lists it: the chip's numbers, the picture the emulator drew,
// whether it is on the screen, and the source line its picture comes from when a load call tells.
struct SpriteRow
{
    HardwareSprite sprite;
    QIcon picture;
    bool onScreen = false;
    QString pictureName; // "bonk — shmup.c:7", or that no load call tells it
    SourceLine source;   // the line that opens from the row; no file name when none
};

// The sprites of a video chip, a row each, in the order of its attribute table.
class SpriteTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Index, Position, Size, Pattern, Palette, Flags, Picture, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<SpriteRow> rows);
    const SpriteRow &row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(const SpriteRow &row, int column) const;

    QList<SpriteRow> m_rows;
};
