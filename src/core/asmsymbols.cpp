// The definitions in HuC6280 assembly, for ca65 and the PC Engine assembler alike. Each line is
// read on its own: no definition spans lines, and only the first words of a line can define.
#include "core/asmsyntax.h"
#include "core/namechars.h"
#include "core/symbolcollector.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lowered(text[i]) != lower[i])
            return false;
    return true;
}

// A name as written: "start", ".loop" or "@loop".
struct Word
{
    int start = 0;
    int end = 0;
    char prefix = 0; // '.', '@' or 0

    std::string_view bare(const char *text) const
    {
        const int from = prefix ? start + 1 : start;
        return std::string_view(text + from, std::size_t(end - from));
    }
};

class AssemblyScanner
{
public:
    AssemblyScanner(const QByteArray &text, SymbolCollector &collector)
        : m_text(text.constData()), m_size(int(text.size())), m_collector(collector)
    {
    }

    void run()
    {
        int start = 0;
        for (;;) {
            const int end = lineEnd(start);
            scanLine(start, end);
            if (end >= m_size)
                return;
            start = end + (m_text[end] == '\r' && end + 1 < m_size && m_text[end + 1] == '\n' ? 2 : 1);
            ++m_line;
        }
    }

private:
    // Only the start of a line is read, so finding its end is most of the work: memchr's
    // speed, and each line-end kind searched once across the file.
    int lineEnd(int from)
    {
        if (m_nextLineFeed < from)
            m_nextLineFeed = find('\n', from);
        if (m_nextCarriageReturn < from)
            m_nextCarriageReturn = find('\r', from);
        return std::min(m_nextLineFeed, m_nextCarriageReturn);
    }

    int find(char c, int from) const
    {
        const void *found = std::memchr(m_text + from, c, std::size_t(m_size - from));
        return found ? int(static_cast<const char *>(found) - m_text) : m_size;
    }

    // ca65's .struct and .union hold members, its .enum enumerators: each takes the rest of
    // the block's lines.
    enum class Block { None, Aggregate, Enum };

    char at(int pos) const { return pos < m_lineEnd ? m_text[pos] : '\0'; }

    bool startsWord(int pos) const
    {
        const char c = at(pos);
        return isNameStart(c) || ((c == '.' || c == '@') && isNameChar(at(pos + 1)));
    }

    Word readWord(int pos) const
    {
        Word word;
        word.start = pos;
        if (at(pos) == '.' || at(pos) == '@')
            word.prefix = m_text[pos++];
        while (isNameChar(at(pos)))
            ++pos;
        word.end = pos;
        return word;
    }

    // Whether the word, with its prefix, is the given lower-case word in any letter case.
    bool is(const Word &word, std::string_view lower) const
    {
        const std::string_view text(m_text + word.start, std::size_t(word.end - word.start));
        return equalsIgnoringCase(text, lower);
    }

    // Whether the word is the directive, with or without its '.'.
    bool isDirective(const Word &word, std::string_view lower) const
    {
        return word.prefix != '@' && equalsIgnoringCase(word.bare(m_text), lower);
    }

    int skipBlanks(int pos) const
    {
        while (at(pos) == ' ' || at(pos) == '\t')
            ++pos;
        return pos;
    }

    // A single ':' ends a label; "::" joins a scope and a name.
    bool colonAt(int pos) const { return at(pos) == ':' && at(pos + 1) != ':'; }

    void add(SymbolKind kind, const Word &word)
    {
        m_collector.add(kind, word.start, word.end, m_line, m_lineStart);
    }

    void scanLine(int start, int end)
    {
        m_lineStart = start;
        m_lineEnd = end;
        if (m_block != Block::None)
            scanBlockLine(skipBlanks(start));
        else if (startsWord(start))
            columnZero(readWord(start));
        else
            statement(skipBlanks(start));
    }

    void scanBlockLine(int pos)
    {
        if (!startsWord(pos))
            return;
        const Word word = readWord(pos);
        if (m_block == Block::Enum) {
            if (word.prefix == '.' && isDirective(word, "endenum"))
                m_block = Block::None;
            else if (!word.prefix)
                add(SymbolKind::Enumerator, word);
            return;
        }
        if (word.prefix != '.')
            return;
        if (isDirective(word, "struct") || isDirective(word, "union"))
            ++m_aggregateDepth;
        else if ((isDirective(word, "endstruct") || isDirective(word, "endunion")) && --m_aggregateDepth == 0)
            m_block = Block::None;
    }

    // What a name defines when a defining word follows it: "name = 1", "name .equ 1",
    // "name .macro". Nothing when an instruction, a directive or nothing follows.
    std::optional<SymbolKind> definedBy(int pos) const
    {
        pos = skipBlanks(pos);
        if (at(pos) == '=' && at(pos + 1) != '=')
            return SymbolKind::Constant;
        if (!startsWord(pos))
            return std::nullopt;
        const Word next = readWord(pos);
        if (is(next, "equ") || is(next, ".equ") || is(next, ".set") || is(next, "rs") || is(next, ".rs"))
            return SymbolKind::Constant;
        if (is(next, "macro") || is(next, ".macro"))
            return SymbolKind::Macro;
        if (is(next, "func") || is(next, ".func"))
            return SymbolKind::Function;
        return std::nullopt;
    }

    // A word followed by a single ':' is a label anywhere on the line, unless a defining word
    // follows ("name: .macro"). ":=" is ca65's label assignment.
    void labelWithColon(const Word &word)
    {
        const int afterColon = word.end + 1;
        if (at(afterColon) == '=') {
            add(SymbolKind::Label, word);
            return;
        }
        if (const auto kind = definedBy(afterColon)) {
            add(*kind, word);
            return;
        }
        add(word.prefix ? SymbolKind::LocalLabel : SymbolKind::Label, word);
        statement(skipBlanks(afterColon));
    }

    void columnZero(const Word &word)
    {
        if (colonAt(word.end)) {
            labelWithColon(word);
            return;
        }
        const std::string_view bare = word.bare(m_text);
        if (!word.prefix && isAsmMnemonic(bare))
            return;
        if (const auto kind = definedBy(word.end)) {
            add(*kind, word); // also "page = 3": a directive's name is free for a constant
            return;
        }
        if (word.prefix != '@' && isAsmDirective(bare)) {
            statement(word.start);
            return;
        }
        if (at(word.end) == ':')
            return; // "scope::name" refers to a symbol, it does not define one
        add(word.prefix ? SymbolKind::LocalLabel : SymbolKind::Label, word);
        statement(skipBlanks(word.end));
    }

    // The rest of a line after its label, or a line that starts with a blank.
    void statement(int pos)
    {
        if (!startsWord(pos))
            return; // a comment, an operand, an unnamed label
        const Word word = readWord(pos);
        if (colonAt(word.end)) {
            labelWithColon(word);
            return;
        }
        const std::string_view bare = word.bare(m_text);
        if (word.prefix == '.') {
            if (isAsmDirective(bare))
                directive(word);
            return;
        }
        if (word.prefix || isAsmMnemonic(bare))
            return;
        if (const auto kind = definedBy(word.end))
            add(*kind, word);
        else if (isAsmDirective(bare))
            directive(word); // the PC Engine assembler takes directives without their '.'
        // Anything else is a macro being used.
    }

    void directive(const Word &word)
    {
        if (isDirective(word, "macro") || isDirective(word, "mac"))
            nameAfter(word.end, SymbolKind::Macro);
        else if (isDirective(word, "proc"))
            nameAfter(word.end, SymbolKind::Procedure);
        else if (isDirective(word, "define"))
            nameAfter(word.end, SymbolKind::Define);
        else if (isDirective(word, "struct") || isDirective(word, "union"))
            startBlock(word, isDirective(word, "struct") ? SymbolKind::StructTag : SymbolKind::UnionTag);
        else if (isDirective(word, "enum"))
            startBlock(word, SymbolKind::EnumTag);
        else if (isDirective(word, "include"))
            fileName(word.end, false);
        else if (isDirective(word, "incbin") || isDirective(word, "incchr") || isDirective(word, "incpal")
                 || isDirective(word, "incbat") || isDirective(word, "incspr")
                 || isDirective(word, "inctile") || isDirective(word, "incmap"))
            fileName(word.end, true);
    }

    void startBlock(const Word &word, SymbolKind tagKind)
    {
        nameAfter(word.end, tagKind);
        m_block = tagKind == SymbolKind::EnumTag ? Block::Enum : Block::Aggregate;
        m_aggregateDepth = 1;
    }

    void nameAfter(int pos, SymbolKind kind)
    {
        pos = skipBlanks(pos);
        if (isNameStart(at(pos)))
            add(kind, readWord(pos));
    }

    // "file" as both assemblers write it; a bare name up to a blank, ',' or ';' as well.
    void fileName(int pos, bool binary)
    {
        pos = skipBlanks(pos);
        int start = pos;
        int end = pos;
        if (at(pos) == '"') {
            start = end = pos + 1;
            while (end < m_lineEnd && m_text[end] != '"')
                ++end;
            if (end >= m_lineEnd)
                return; // no closing quote
        } else {
            while (end < m_lineEnd && m_text[end] != ' ' && m_text[end] != '\t' && m_text[end] != ';'
                   && m_text[end] != ',')
                ++end;
        }
        m_collector.addInclude(start, end, m_line, m_lineStart, false, binary);
    }

    const char *m_text;
    int m_size;
    SymbolCollector &m_collector;
    int m_line = 1;
    int m_lineStart = 0;
    int m_lineEnd = 0;
    int m_nextLineFeed = -1;
    int m_nextCarriageReturn = -1;
    Block m_block = Block::None;
    int m_aggregateDepth = 0;
};
} // namespace

void scanAssemblySymbols(const QByteArray &text, SymbolCollector &collector)
{
    AssemblyScanner(text, collector).run();
}
