#include "core/bytesearch.h"

#include <array>

namespace {
using Fold = std::array<unsigned char, 256>;

Fold makeFold(bool ignoreAsciiCase)
{
    Fold fold{};
    for (int byte = 0; byte < 256; ++byte)
        fold[byte] = static_cast<unsigned char>(ignoreAsciiCase && byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    return fold;
}

// Horspool's search: the byte under the window's far end tells how far the window may jump,
// so most bytes of the text are never compared. `step` is +1 forward and -1 backward; the
// window's far end is its last byte forward and its first byte backward.
qsizetype horspool(const unsigned char *text, qsizetype textSize, const unsigned char *pattern,
                   qsizetype patternSize, qsizetype from, int step, const Fold &fold)
{
    const qsizetype last = patternSize - 1;
    // The pattern's byte at a distance from the window's far end, read in the search's direction.
    const auto patternAt = [&](qsizetype fromFarEnd) {
        return fold[pattern[step > 0 ? last - fromFarEnd : fromFarEnd]];
    };
    std::array<qsizetype, 256> jump;
    jump.fill(patternSize);
    for (qsizetype fromFarEnd = last; fromFarEnd > 0; --fromFarEnd)
        jump[patternAt(fromFarEnd)] = fromFarEnd;

    for (qsizetype start = from; start >= 0 && start + patternSize <= textSize;) {
        const qsizetype farEnd = step > 0 ? start + last : start;
        qsizetype matched = 0;
        while (matched < patternSize
               && fold[text[step > 0 ? farEnd - matched : farEnd + matched]] == patternAt(matched))
            ++matched;
        if (matched == patternSize)
            return start;
        start += step * jump[fold[text[farEnd]]];
    }
    return -1;
}
} // namespace

qsizetype findBytes(QByteArrayView text, QByteArrayView pattern, qsizetype from, bool forward, bool ignoreAsciiCase)
{
    if (pattern.isEmpty() || from < 0 || from > text.size() - pattern.size())
        return -1;
    static const Fold exact = makeFold(false);
    static const Fold folded = makeFold(true);
    return horspool(reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                    reinterpret_cast<const unsigned char *>(pattern.data()), pattern.size(), from,
                    forward ? 1 : -1, ignoreAsciiCase ? folded : exact);
}
