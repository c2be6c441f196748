/*
 * Converts a watch's bytes to text and back. watchValueText picks a rendering by the type's kind
 * and the format. Integers and pointers are read little-endian and char arrays as quoted text.
 * Structs and arrays become a one-line summary that calls watchValueText again for each part from
 * watchParts. watchValueBytes goes the other way for an integer, a pointer or unknown bytes,
 * checking the number against the type's range before laying out its bytes.
 */
#include "core/watchvalues.h"

#include "core/hexnumbers.h"

#include <QStringList>

namespace {
// Summaries stop once they are this long: the row is one line, the tree shows the rest.
constexpr int summaryLength = 60;

quint64 littleEndian(const QByteArray &bytes, int size)
{
    quint64 value = 0;
    // Builds from the highest byte down, using at most 8 bytes: 34 12 with size 2 gives $1234. The
    // caller must pass at least that many bytes.
    for (int i = std::min(size, 8) - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

qint64 signExtended(quint64 value, int size)
{
    if (size >= 8)
        return qint64(value);
    const quint64 sign = quint64(1) << (size * 8 - 1);
    // Flipping and then subtracting the sign bit extends it: 0xFF in one byte gives 0x7F - 0x80 =
    // -1.
    return qint64((value ^ sign) - sign);
}

QString characterText(quint64 value)
{
    if (value >= 0x20 && value < 0x7F)
        return QStringLiteral("'%1'").arg(QChar(char16_t(value)));
    return QStringLiteral("'\\x%1'").arg(hexDigits(quint32(value), 2));
}

QString integerText(quint64 value, const CType &type, WatchFormat format)
{
    switch (format) {
    case WatchFormat::Hex:
        // The width is two hex digits for each byte of the type.
        return dollarHex(quint32(value), type.size * 2);
    case WatchFormat::Char:
        return characterText(value);
    case WatchFormat::Natural:
    case WatchFormat::Decimal:
        break;
    }
    // Natural and Decimal both give decimal, sign-extended only for a signed type.
    return type.isSigned ? QString::number(signExtended(value, type.size)) : QString::number(value);
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// A char array in natural form: its text up to the first NUL, in quotes.
QString stringText(const QByteArray &bytes)
{
    QString text;
    for (char byte : bytes) {
        // The length is checked before a byte is added, so the text may run slightly past
        // summaryLength.
        if (byte == 0 || text.size() > summaryLength)
            break;
        const quint8 value = quint8(byte);
        text += value >= 0x20 && value < 0x7F ? QString(QChar(char16_t(value)))
                                              : QStringLiteral("\\x%1").arg(hexDigits(value, 2));
    }
    return QStringLiteral("\"%1\"").arg(text);
}

QString summary(const QByteArray &bytes, const CType &type, WatchFormat format)
{
    const bool isStruct = type.kind == CType::Kind::Struct;
    QStringList parts;
    int length = 0;
    for (const WatchPart &part : watchParts(type)) {
        // Each shown part adds its length plus two for ", "; past summaryLength an ellipsis stands
        // for the remaining parts.
        if (length > summaryLength) {
            parts << QStringLiteral("…");
            break;
        }
        // A part that runs past the given bytes gets short bytes, which watchValueText shows as
        // hex or '?' for a scalar.
        const QString value = watchValueText(bytes.mid(part.offset, part.type->size), *part.type, format);
        // Struct members drop their label's '.': {x = 3, y = -1}.
        parts << (isStruct ? QStringLiteral("%1 = %2").arg(part.label.mid(1), value) : value);
        length += parts.last().size() + 2;
    }
    return isStruct ? QStringLiteral("{%1}").arg(parts.join(QStringLiteral(", ")))
                    : QStringLiteral("[%1]").arg(parts.join(QStringLiteral(", ")));
}

struct TypedNumber
{
    qint64 value = 0;
    bool bits = false; // hex or a character: the bytes themselves, whatever the sign
};

std::optional<TypedNumber> parseInteger(QString text)
{
    text = text.trimmed();
    if (text.size() == 3 && text.startsWith(u'\'') && text.endsWith(u'\''))
        return TypedNumber{text.at(1).unicode(), true};
    const std::optional<WrittenNumber> number = readNumber(text);
    if (!number)
        return std::nullopt;
    // Only a non-negative number in a base other than 10 counts as bits, so a signed type can take
    // its unsigned pattern.
    return TypedNumber{number->value, number->base != 10 && number->value >= 0};
}
} // namespace

QString watchTypeText(const CType &type)
{
    switch (type.kind) {
    case CType::Kind::Integer:
        return QString::fromLatin1(type.name);
    case CType::Kind::Pointer:
        return (type.target ? watchTypeText(*type.target) : QStringLiteral("void")) + u'*';
    case CType::Kind::Array:
        return (type.target ? watchTypeText(*type.target) : QString()) + QStringLiteral("[%1]").arg(type.count);
    case CType::Kind::Struct:
        return QStringLiteral("struct %1").arg(QString::fromLatin1(type.name));
    case CType::Kind::Unknown:
        break;
    }
    return type.size == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(type.size);
}

QString watchValueText(const QByteArray &bytes, const CType &type, WatchFormat format)
{
    // With too few bytes for the type, a scalar or unknown type shows whatever bytes there are,
    // while an array or struct goes on to its summary.
    if (type.size <= 0 || bytes.size() < type.size) {
        if (type.kind == CType::Kind::Unknown || type.kind == CType::Kind::Integer || type.kind == CType::Kind::Pointer)
            return bytes.isEmpty() ? QStringLiteral("?") : hexBytes(bytes);
    }
    switch (type.kind) {
    case CType::Kind::Integer:
        return integerText(littleEndian(bytes, type.size), type, format);
    case CType::Kind::Pointer:
        return format == WatchFormat::Decimal ? QString::number(littleEndian(bytes, 2))
                                              : dollarHex(quint32(littleEndian(bytes, 2)), 4);
    case CType::Kind::Array:
        if (format == WatchFormat::Natural && type.target && type.target->kind == CType::Kind::Integer
            && type.target->isChar)
            return stringText(bytes);
        return summary(bytes, type, format);
    case CType::Kind::Struct:
        return summary(bytes, type, format);
    case CType::Kind::Unknown:
        break;
    }
    // Unknown bytes show as hex, except in Decimal or Char for at most 8 bytes. Those are read as
    // one unsigned little-endian number, or as a character when Char has a single byte.
    if (format == WatchFormat::Natural || format == WatchFormat::Hex || bytes.size() > 8)
        return hexBytes(bytes);
    const quint64 value = littleEndian(bytes, int(bytes.size()));
    return format == WatchFormat::Char && bytes.size() == 1 ? characterText(value) : QString::number(value);
}

std::optional<QByteArray> watchValueBytes(const QString &text, const CType &type, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (type.kind == CType::Kind::Unknown) {
        QString digits = text;
        digits.remove(u' ');
        if (digits.startsWith(u'$'))
            digits.remove(0, 1);
        const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
        // fromHex skips characters it cannot read, so requiring exactly half as many bytes as
        // digits also rejects non-hex text. Fewer bytes than the type holds are accepted.
        if (digits.isEmpty() || digits.size() % 2 || bytes.size() * 2 != digits.size())
            return fail(QStringLiteral("Type the bytes in hex: 2A 00"));
        if (bytes.size() > type.size)
            return fail(QStringLiteral("%1 takes %2").arg(QString::number(bytes.size()) + QStringLiteral(" bytes"),
                                                          watchTypeText(type)));
        return bytes;
    }
    if (type.kind != CType::Kind::Integer && type.kind != CType::Kind::Pointer)
        return fail(QStringLiteral("Change its members or elements one at a time"));
    const std::optional<TypedNumber> number = parseInteger(text);
    if (!number)
        return fail(QStringLiteral("Type a number: 42, -1, $2A, 0x2A or 'A'"));
    // At most 4 bytes count toward the range, so a wider type still takes only 32-bit values.
    const int bits = std::min(type.size, 4) * 8;
    const bool isSigned = type.kind == CType::Kind::Integer && type.isSigned;
    const qint64 lowest = isSigned ? -(qint64(1) << (bits - 1)) : 0;
    // A signed type takes its bytes in hex too: $FF for -1, as the memory view shows them.
    const qint64 highest = isSigned && !number->bits ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    if (number->value < lowest || number->value > highest)
        return fail(QStringLiteral("%1 holds %2 to %3")
                        .arg(watchTypeText(type))
                        .arg(lowest)
                        .arg(isSigned ? (qint64(1) << (bits - 1)) - 1 : highest));
    QByteArray bytes(type.size, '\0');
    // Bytes are stored little-endian from the lowest; any past the eighth stay zero.
    for (int i = 0; i < std::min(type.size, 8); ++i)
        bytes[i] = char((quint64(number->value) >> (8 * i)) & 0xFF);
    return bytes;
}

QList<WatchPart> watchParts(const CType &type, int maxElements)
{
    QList<WatchPart> parts;
    if (type.kind == CType::Kind::Struct) {
        for (const CMember &member : type.members)
            parts.append({QStringLiteral(".%1").arg(QString::fromLatin1(member.name)), member.offset, member.type});
    } else if (type.kind == CType::Kind::Array && type.target && type.target->size > 0) {
        // Elements stop at maxElements; an array whose element size is not known has no parts.
        for (int i = 0; i < std::min(type.count, maxElements); ++i)
            parts.append({QStringLiteral("[%1]").arg(i), i * type.target->size, type.target});
    }
    return parts;
}
