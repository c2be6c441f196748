/*
 * A fixed word list hashed with FNV-1a into an open-addressed table with linear probing. The
 * constructor places each word at the first empty slot after its hash, and indexOf walks that same
 * chain until it finds a match or reaches an empty slot.
 */
#include "core/keywordtable.h"

#include "core/namechars.h"

#include <algorithm>
#include <utility>

KeywordTable::KeywordTable(std::vector<std::string_view> words, LetterCase letterCase)
    : m_words(std::move(words)), m_case(letterCase)
{
    // The size is the smallest power of two that is at least 16 and at least four times the word
    // count. For 10 words, 16 and 32 are both below 40, so the table is 64. At most a quarter of
    // the slots are full, so probing always reaches an empty slot.
    std::size_t size = 16;
    while (size < m_words.size() * 4)
        size *= 2;
    m_slots.assign(size, -1);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        m_longest = std::max(m_longest, m_words[i].size());
        // Masking with size - 1 works only because size is a power of two. If two words are equal,
        // the first one added sits earlier on the probe chain, so indexOf returns the lower index.
        std::size_t slot = hash(m_words[i]) & (size - 1);
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        m_slots[slot] = int(i);
    }
}

unsigned KeywordTable::hash(std::string_view word) const
{
    unsigned value = 2166136261u; // FNV-1a
    for (char c : word) {
        // Lowering before hashing in an insensitive table makes "LDA" and "lda" land on the same
        // chain.
        value ^= static_cast<unsigned char>(m_case == LetterCase::Insensitive ? lowered(c) : c);
        value *= 16777619u;
    }
    return value;
}

int KeywordTable::indexOf(std::string_view word) const
{
    if (word.empty() || word.size() > m_longest)
        return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash(word) & mask; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
        const std::string_view candidate = m_words[std::size_t(m_slots[slot])];
        if (candidate.size() != word.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = candidate[i] == (m_case == LetterCase::Insensitive ? lowered(word[i]) : word[i]);
        if (same)
            return m_slots[slot];
    }
    return -1;
}
