/*
 * Turns a JournalEntry into bytes with QDataStream and reads it back. Both directions pin stream
 * version Qt_6_0 and write the magic and version before the fields, in one fixed field order.
 * parseJournal gives nothing for a wrong header, a short read or bytes left over.
 */
#include "core/journal.h"

#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint32 magic = 0x4f4a524e; // "OJRN"
constexpr quint16 version = 1;
} // namespace

QByteArray formatJournal(const JournalEntry &entry)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pinning the stream version keeps the encoding of QString, bool and the integers the same
    // however the Qt version changes.
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << version << entry.caption << entry.untitled << entry.disk.exists << entry.disk.size
        << entry.disk.modifiedNs << entry.disk.inode << entry.changedMs << entry.bytes;
    return bytes;
}

std::optional<JournalEntry> parseJournal(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 readMagic = 0;
    quint16 readVersion = 0;
    in >> readMagic >> readVersion;
    // Checking the header first rejects a foreign or truncated file before any field is read.
    if (in.status() != QDataStream::Ok || readMagic != magic || readVersion != version)
        return std::nullopt;
    JournalEntry entry;
    in >> entry.caption >> entry.untitled >> entry.disk.exists >> entry.disk.size >> entry.disk.modifiedNs
        >> entry.disk.inode >> entry.changedMs >> entry.bytes;
    // atEnd rejects trailing bytes, so a journal only counts if it is exactly one complete entry.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return entry;
}
