#pragma once

#include <QByteArray>
#include <QString>

// Text that keeps its bytes: a setting's value is used and written as it stands, also when it
// is not valid UTF-8. Valid UTF-8 decodes as usual; otherwise each byte from 0x80 on becomes
// the lone surrogate U+DC80..U+DCFF, which no decoded text holds, so that encoding gives the
// same bytes back.
QString decodeRawText(const QByteArray &bytes);
QByteArray encodeRawText(const QString &text);

// True when the text holds bytes that are not UTF-8.
bool holdsRawBytes(const QString &text);

// How such text is shown in a field: as 8-bit Latin-1, as documents are. Text without raw
// bytes is shown as it is.
QString rawTextAsLatin1(const QString &text);
// The text of a field that showed 8-bit Latin-1 text: its characters as bytes, when all fit in
// one; otherwise the text as typed.
QString rawTextFromLatin1(const QString &shown);
