/*
 * Formats numbers as upper-case hex, and parses the forms written by the PC Engine's tools. The
 * sign and base prefix are stripped before the digits go to QString::toLongLong.
 */
#include "core/hexnumbers.h"

QString hexDigits(quint32 value, int digits)
{
    // Digits beyond `digits` are kept: hexDigits(0x12345, 4) gives "12345".
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString dollarHex(quint32 value, int digits)
{
    return QLatin1Char('$') + hexDigits(value, digits);
}

std::optional<WrittenNumber> readNumber(QString text)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(u'%')) {
        base = 2;
        text.remove(0, 1);
    }
    // toLongLong would take a second sign.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // "-$1F" gives -31 in base 16, while "$-1F" was refused above.
    return WrittenNumber{negative ? -value : value, base};
}
