/*
 * Keeps completion words in one order, letter case ignored first and then minded, so that a prefix
 * search is a binary search. sortedOnce sorts with lessFolded and drops exact repeats.
 * completionWords feeds it a scan's names, and assemblerWords builds its list once, on the first
 * call. wordsStartingWith searches any such lists with the coarser lessIgnoringCase, which agrees
 * with that order, then merges what it found.
 */
#include "core/completionwords.h"

#include "core/asmsyntax.h"

#include <algorithm>

namespace {
// Only ASCII A-Z are folded; other bytes, UTF-8 ones included, compare as they are.
unsigned char foldCase(char c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

bool lessIgnoringCase(const QByteArray &a, const QByteArray &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldCase(x) < foldCase(y); });
}

// Letter case first ignored, then minded, so that the order is total. One pass: a large
// document's names are sorted after each scan.
bool lessFolded(const QByteArray &a, const QByteArray &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // The first case-only difference breaks ties. In "Abc" against "abd" it is set to -1 at
    // 'A'/'a', yet 'c' < 'd' decides first, so a folded difference always wins.
    int caseOrder = 0;
    for (qsizetype i = 0; i < common; ++i) {
        const char x = a.at(i);
        const char y = b.at(i);
        if (x == y)
            continue;
        if (foldCase(x) != foldCase(y))
            return foldCase(x) < foldCase(y);
        if (caseOrder == 0)
            caseOrder = static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // A proper prefix sorts first whatever its case: "ab" comes before "Abc".
    if (a.size() != b.size())
        return a.size() < b.size();
    return caseOrder < 0;
}

bool startsWithFolded(const QByteArray &word, const QByteArray &prefix)
{
    return word.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), word.begin(),
                      [](char x, char y) { return foldCase(x) == foldCase(y); });
}

QVector<QByteArray> sortedOnce(QVector<QByteArray> words)
{
    std::sort(words.begin(), words.end(), lessFolded);
    // Only identical words are dropped: "Abc" and "abc" both stay, next to each other.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}
} // namespace

QVector<QByteArray> completionWords(const SymbolScan &scan)
{
    QVector<QByteArray> words;
    words.reserve(scan.symbols.size());
    for (const Symbol &symbol : scan.symbols) {
        if (symbol.kind != SymbolKind::Include)
            words << symbol.name;
    }
    return sortedOnce(std::move(words));
}

const QVector<QByteArray> &assemblerWords()
{
    static const QVector<QByteArray> words = [] {
        QVector<QByteArray> all;
        for (const std::string_view mnemonic : asmMnemonics())
            all << QByteArray(mnemonic.data(), qsizetype(mnemonic.size()));
        for (const std::string_view directive : asmDirectives())
            all << '.' + QByteArray(directive.data(), qsizetype(directive.size()));
        return sortedOnce(std::move(all));
    }();
    return words;
}

QVector<QByteArray> wordsStartingWith(const QByteArray &prefix, const QVector<const QVector<QByteArray> *> &sortedLists,
                                      int limit)
{
    QVector<QByteArray> found;
    for (const QVector<QByteArray> *list : sortedLists) {
        // Every word that starts with the prefix sorts at or after it, and before any that does not.
        auto word = std::lower_bound(list->begin(), list->end(), prefix, lessIgnoringCase);
        // Each list gives at most limit words; the merge below sorts them, keeps a word found in
        // two lists once and trims to limit.
        for (int taken = 0; word != list->end() && startsWithFolded(*word, prefix) && taken < limit; ++word, ++taken)
            found << *word;
    }
    found = sortedOnce(std::move(found));
    if (found.size() > limit)
        found.resize(limit);
    return found;
}
