#pragma once

#include <string_view>
#include <vector>

// A fixed set of words, looked up in constant time without allocating: the highlighter and the
// symbol scanners look up nearly every word of a file. The table keeps views of the words it is
// given, so they must outlive it (string literals do).
class KeywordTable
{
public:
    enum class LetterCase { Sensitive, Insensitive };

    // Insensitive tables take their words in lower case.
    KeywordTable(std::vector<std::string_view> words, LetterCase letterCase);

    // The word's index in the list given, or -1.
    int indexOf(std::string_view word) const;

    const std::vector<std::string_view> &words() const { return m_words; }

private:
    unsigned hash(std::string_view word) const;

    std::vector<std::string_view> m_words;
    LetterCase m_case;
    std::vector<int> m_slots; // indexes into m_words, -1 where empty; a power of two long
    std::size_t m_longest = 0;
};
