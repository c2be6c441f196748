#include "core/rawtext.h"

#include "core/textencoding.h"

#include <QStringDecoder>
#include <algorithm>

namespace {
constexpr char16_t rawByteBase = 0xDC00;

// A raw byte is a lone surrogate of its range. The same code unit after a high surrogate is the
// second half of a character beyond U+FFFF, which valid UTF-8 decodes to.
bool isRawByteAt(const QString &text, qsizetype i)
{
    const char16_t unit = text.at(i).unicode();
    return unit >= rawByteBase + 0x80 && unit <= rawByteBase + 0xFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}
} // namespace

QString decodeRawText(const QByteArray &bytes)
{
    if (isValidUtf8(bytes)) {
        // A byte order mark at the start is text like any other here: dropped, its bytes
        // would be missing when the text is written back.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8(bytes);
    }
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
    qsizetype textRun = 0; // where the characters not yet encoded begin
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isRawByteAt(text, i))
            continue;
        bytes += QStringView(text).sliced(textRun, i - textRun).toUtf8();
        bytes += char(text.at(i).unicode() - rawByteBase);
        textRun = i + 1;
    }
    return bytes + QStringView(text).sliced(textRun).toUtf8();
}

bool holdsRawBytes(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isRawByteAt(text, i))
            return true;
    }
    return false;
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
