/*
 * Table model of one memory area as rows of bytesPerRow bytes, with the address, each byte in hex,
 * the bytes as text and the symbols that start in the row. Three arrays the size of the area run
 * side by side: the bytes, whether each was read and whether it changed at its last read. setArea
 * resets all three and setBytes fills them. An edit does not touch the bytes: it asks for the
 * write through writeWanted, and the cell changes once setBytes brings the byte back.
 */
#include "debug/memorymodel.h"

#include "core/hexnumbers.h"

#include <QColor>
#include <QStringList>

void MemoryModel::setArea(int size, quint32 firstAddress, const QMap<int, QByteArray> &symbols)
{
    beginResetModel();
    m_size = qMax(0, size);
    m_firstAddress = firstAddress;
    // Every byte starts unread, shown as "··" and not editable.
    m_bytes = QByteArray(m_size, '\0');
    m_read = QByteArray(m_size, '\0');
    m_changed = QByteArray(m_size, '\0');
    m_symbols = symbols;
    endResetModel();
}

void MemoryModel::setBytes(int offset, const QByteArray &bytes)
{
    if (offset < 0 || offset >= m_size || bytes.isEmpty())
        return;
    // At offset 250 of a 256-byte area, 16 bytes given only 6 are taken.
    const int count = qMin(int(bytes.size()), m_size - offset);
    for (int i = 0; i < count; ++i) {
        const int at = offset + i;
        // A byte is marked changed only when it was read before and differs, so a first read marks
        // nothing and an equal reread clears the mark.
        m_changed[at] = m_read.at(at) && m_bytes.at(at) != bytes.at(i) ? 1 : 0;
        m_bytes[at] = bytes.at(i);
        m_read[at] = 1;
    }
    emit dataChanged(index(offset / bytesPerRow, 0), index((offset + count - 1) / bytesPerRow, SymbolColumn));
}

int MemoryModel::rowCount(const QModelIndex &parent) const
{
    // Rounded up: a 20-byte area has 2 rows, the second partly empty.
    return parent.isValid() ? 0 : (m_size + bytesPerRow - 1) / bytesPerRow;
}

int MemoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SymbolColumn + 1;
}

int MemoryModel::offsetOf(const QModelIndex &index)
{
    // Byte columns lie between FirstByteColumn and TextColumn; every other column gives -1.
    if (index.column() < FirstByteColumn || index.column() >= TextColumn)
        return -1;
    return index.row() * bytesPerRow + index.column() - FirstByteColumn;
}

QVariant MemoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int rowStart = index.row() * bytesPerRow;
    const int offset = offsetOf(index);
    // Cells past the end of a short last row are blank; other columns pass, their offset being -1.
    if (offset >= m_size)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case AddressColumn:
            return dollarHex(m_firstAddress + quint32(rowStart), 4);
        case TextColumn: {
            QString text;
            for (int at = rowStart; at < qMin(rowStart + bytesPerRow, m_size); ++at) {
                const quint8 byte = quint8(m_bytes.at(at));
                // An unread byte is a space and an unprintable one a dot, so the text stays one
                // character per byte.
                text += !m_read.at(at) ? QChar(u' ') : byte >= 0x20 && byte < 0x7F ? QChar(char16_t(byte)) : QChar(u'.');
            }
            return text;
        }
        case SymbolColumn: {
            QStringList names;
            for (auto it = m_symbols.lowerBound(rowStart); it != m_symbols.cend() && it.key() < rowStart + bytesPerRow; ++it)
                names << QString::fromLatin1(it.value());
            return names.join(QStringLiteral(", "));
        }
        default:
            return m_read.at(offset) ? hexDigits(quint8(m_bytes.at(offset)), 2) : QStringLiteral("··");
        }
    }
    if (offset < 0)
        return {};
    if (role == Qt::BackgroundRole && m_changed.at(offset))
        return QColor(255, 230, 150);
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
        // The symbol whose bytes these are: the nearest one at or before the byte.
        auto it = m_symbols.upperBound(offset);
        const QString address = dollarHex(m_firstAddress + quint32(offset), 4);
        if (it == m_symbols.cbegin())
            return address;
        --it;
        // The first of the names there: the variable's own.
        const QString name = QString::fromLatin1(it.value().split(',').first());
        // With a symbol at offset 0x10 and the area at $2000, byte 0x13 reads "$2013 name+3".
        return offset == it.key() ? QStringLiteral("%1 %2").arg(address, name)
                                  : QStringLiteral("%1 %2+%3").arg(address, name).arg(offset - it.key());
    }
    return {};
}

QVariant MemoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == AddressColumn)
        return QStringLiteral("Address");
    if (section == TextColumn)
        return QStringLiteral("Text");
    if (section == SymbolColumn)
        return QStringLiteral("Symbols");
    // Byte columns are headed 0 to F by their place in the row.
    return hexDigits(quint32(section - FirstByteColumn), 1);
}

Qt::ItemFlags MemoryModel::flags(const QModelIndex &index) const
{
    const int offset = offsetOf(index);
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (offset >= 0 && offset < m_size && m_read.at(offset))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool MemoryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int offset = offsetOf(index);
    if (role != Qt::EditRole || offset < 0 || offset >= m_size)
        return false;
    QString text = value.toString().trimmed();
    if (text.startsWith(u'$'))
        text.remove(0, 1);
    bool ok = false;
    const uint byte = text.toUInt(&ok, 16);
    // "7f" and "$7F" are taken; three digits or anything not hex is refused and nothing is
    // written.
    if (!ok || text.size() > 2 || byte > 0xFF)
        return false;
    emit writeWanted(offset, quint8(byte));
    return true;
}
