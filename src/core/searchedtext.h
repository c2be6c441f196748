#pragma once

#include "core/textencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// A document's bytes as a search sees them, and as the editor shows them: valid UTF-8 as UTF-8,
// anything else as 8-bit Latin-1. Whether they are UTF-8 is found when first asked, and only
// then: a search for ASCII text never needs to know for a file that does not hold it.
class SearchedText
{
public:
    explicit SearchedText(QByteArrayView bytes) : m_bytes(bytes) {}

    QByteArrayView bytes() const { return m_bytes; }

    bool isUtf8() const
    {
        if (!m_utf8)
            m_utf8 = isValidUtf8(QByteArray::fromRawData(m_bytes.data(), m_bytes.size()));
        return *m_utf8;
    }

    // Bytes of it as the text they show.
    QString decoded(qsizetype from, qsizetype length) const
    {
        const QByteArrayView part = m_bytes.sliced(from, length);
        return isUtf8() ? QString::fromUtf8(part) : QString::fromLatin1(part);
    }
    QString decoded() const { return decoded(0, m_bytes.size()); }

    // Text in the same encoding; none when it holds a character that 8-bit text cannot hold.
    std::optional<QByteArray> encoded(const QString &text) const
    {
        if (isUtf8())
            return text.toUtf8();
        for (const QChar c : text) {
            if (c.unicode() > 0xFF)
                return std::nullopt;
        }
        return text.toLatin1();
    }

private:
    QByteArrayView m_bytes;
    mutable std::optional<bool> m_utf8;
};
