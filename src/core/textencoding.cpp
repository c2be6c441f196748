#include "core/textencoding.h"

#include <QUtf8StringView>

bool isValidUtf8(const QByteArray &bytes)
{
    // Qt's check refuses overlong forms, surrogates and code points past U+10FFFF, as we must.
    return QUtf8StringView(bytes).isValidUtf8();
}

LineEnd firstLineEnd(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return LineEnd::Lf;
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::Lf;
}
