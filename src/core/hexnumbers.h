#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Numbers as the PC Engine's tools and manuals write them: hex, in upper-case digits, at least
// `digits` of them.

// "0F3A"
QString hexDigits(quint32 value, int digits = 1);
// "$0F3A"
QString dollarHex(quint32 value, int digits = 1);

// A number as the PC Engine's compilers and assembler read one: decimal, $hex or 0x hex, %binary,
// with an optional '-'; blanks around it allowed. None when the text is no such number.
struct WrittenNumber
{
    qint64 value = 0;
    int base = 10;
};
std::optional<WrittenNumber> readNumber(QString text);
