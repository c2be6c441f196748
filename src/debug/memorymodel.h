#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QMap>

// The bytes of a memory area, sixteen a row: the row's address, sixteen hex columns, the row as
// text, and the names of the symbols that start in it. A typed byte asks to be written; the
// model shows it once the area has been read again.
class MemoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int bytesPerRow = 16;
    enum Column { AddressColumn = 0, FirstByteColumn = 1, TextColumn = FirstByteColumn + bytesPerRow, SymbolColumn };

    using QAbstractTableModel::QAbstractTableModel;

    // A new area: its size, the address its first byte has for the user ($2000 for RAM), and
    // the symbols by offset in it ("_score, huc_globals" where several share one).
    void setArea(int size, quint32 firstAddress, const QMap<int, QByteArray> &symbols);
    // Bytes read from an offset; what was there before is kept to show the bytes that changed.
    void setBytes(int offset, const QByteArray &bytes);
    int size() const { return m_size; }
    // The byte as last read; 0 when it has not been.
    quint8 byteAt(int offset) const { return offset >= 0 && offset < m_size ? quint8(m_bytes.at(offset)) : 0; }
    quint32 firstAddress() const { return m_firstAddress; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The offset of a byte's cell, -1 for the other columns.
    static int offsetOf(const QModelIndex &index);

signals:
    void writeWanted(int offset, quint8 byte);

private:
    int m_size = 0;
    quint32 m_firstAddress = 0;
    QByteArray m_bytes;   // the area; unread bytes are shown as "··"
    QByteArray m_read;    // 1 where a byte has been read
    QByteArray m_changed; // 1 where the last read changed a byte
    QMap<int, QByteArray> m_symbols;
};
