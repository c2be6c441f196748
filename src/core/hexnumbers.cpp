#include "core/hexnumbers.h"

QString hexDigits(quint32 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString dollarHex(quint32 value, int digits)
{
    return QLatin1Char('$') + hexDigits(value, digits);
}
