#include "core/textencoding.h"

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int continuations;
        unsigned char minSecond = 0x80, maxSecond = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            if (lead == 0xE0)
                minSecond = 0xA0; // no overlong forms
            else if (lead == 0xED)
                maxSecond = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            if (lead == 0xF0)
                minSecond = 0x90;
            else if (lead == 0xF4)
                maxSecond = 0x8F; // nothing past U+10FFFF
        } else {
            return false;
        }
        if (end - p <= continuations)
            return false;
        if (p[1] < minSecond || p[1] > maxSecond)
            return false;
        for (int i = 2; i <= continuations; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += continuations + 1;
    }
    return true;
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
