#pragma once

#include "core/cdatatypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What a watch shows of a value's bytes, and the bytes of a value the user types. Integers are
// little-endian, as the HuC6280 stores them.
enum class WatchFormat { Natural, Hex, Decimal, Char };

// The value for its row: an integer in decimal (signed where the type is), hex or as a
// character; a pointer as an address; a char array as text; a struct or an array as a short
// summary of its first members or elements; bytes of an unknown type as hex bytes.
QString watchValueText(const QByteArray &bytes, const CType &type, WatchFormat format = WatchFormat::Natural);

// How C writes the type: "unsigned char", "int*", "struct ship[8]"; "8 bytes" when unknown.
QString watchTypeText(const CType &type);

// The bytes of a value typed for an integer or a pointer (decimal, $hex, 0xhex, 'c'), or for
// an unknown type (hex bytes, "2A 00"); none, with the reason in `error`, when it does not fit.
std::optional<QByteArray> watchValueBytes(const QString &text, const CType &type, QString *error);

// The rows under a struct's or an array's row: members, or elements up to `maxElements`.
struct WatchPart
{
    QString label;      // ".x", "[2]"
    int offset = 0;     // from the start of the parent's bytes
    CTypePointer type;
};
constexpr int maxWatchElements = 256;
QList<WatchPart> watchParts(const CType &type, int maxElements = maxWatchElements);
