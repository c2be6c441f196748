#pragma once

#include <QString>
#include <QtGlobal>

// Numbers as the PC Engine's tools and manuals write them: hex, in upper-case digits, at least
// `digits` of them.

// "0F3A"
QString hexDigits(quint32 value, int digits = 1);
// "$0F3A"
QString dollarHex(quint32 value, int digits = 1);
