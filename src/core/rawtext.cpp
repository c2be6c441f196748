#include "core/rawtext.h"

#include "core/textencoding.h"

#include <algorithm>

namespace {
constexpr char16_t rawByteBase = 0xDC00;

bool isRawByte(QChar c)
{
    return c.unicode() >= rawByteBase + 0x80 && c.unicode() <= rawByteBase + 0xFF;
}
} // namespace

QString decodeRawText(const QByteArray &bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = uchar(byte);
        text += value < 0x80 ? QChar(value) : QChar(char16_t(rawByteBase + value));
    }
    return text;
}

QByteArray encodeRawText(const QString &text)
{
    if (!holdsRawBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    for (const QChar c : text) {
        if (isRawByte(c))
            bytes += char(c.unicode() - rawByteBase);
        else
            bytes += QString(c).toUtf8();
    }
    return bytes;
}

bool holdsRawBytes(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isRawByte);
}

QString rawTextAsLatin1(const QString &text)
{
    if (!holdsRawBytes(text))
        return text;
    return QString::fromLatin1(encodeRawText(text));
}

QString rawTextFromLatin1(const QString &shown)
{
    const bool fitsBytes = std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return fitsBytes ? decodeRawText(shown.toLatin1()) : shown;
}
