/*
 * Colours HuC6280 assembly source byte by byte, and answers whether a word is a mnemonic or a
 * directive of ca65 or the PC Engine assembler. Two letter-case-insensitive keyword tables, each
 * built once on first use, back both jobs: the mnemonics come from the instruction set and the
 * directives from the fixed list below. styleAssembly cuts the text at CR and LF, paints the
 * line-end bytes Default and gives each line a fresh LineStyler, so no state carries from one line
 * to the next. LineStyler walks its line left to right and tracks whether the next word stands
 * where an instruction can.
 */
#include "core/asmsyntax.h"

#include "core/instructionset.h"
#include "core/keywordtable.h"
#include "core/namechars.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {
using namespace std::string_view_literals;

// Directive names without their leading '.'.
constexpr std::array directiveList{
    // ca65
    "a16"sv, "a8"sv, "addr"sv, "align"sv, "asciiz"sv, "assert"sv, "autoimport"sv, "bankbytes"sv,
    "bss"sv, "byt"sv, "byte"sv, "case"sv, "charmap"sv, "code"sv, "condes"sv, "constructor"sv,
    "data"sv, "dbyt"sv, "debuginfo"sv, "define"sv, "delmac"sv, "delmacro"sv, "destructor"sv,
    "dword"sv, "else"sv, "elseif"sv, "end"sv, "endenum"sv, "endif"sv, "endmac"sv, "endmacro"sv,
    "endproc"sv, "endrep"sv, "endrepeat"sv, "endscope"sv, "endstruct"sv, "endunion"sv, "enum"sv,
    "error"sv, "exitmac"sv, "exitmacro"sv, "export"sv, "exportzp"sv, "faraddr"sv, "fatal"sv,
    "feature"sv, "fileopt"sv, "fopt"sv, "forceimport"sv, "global"sv, "globalzp"sv, "hibytes"sv,
    "i16"sv, "i8"sv, "if"sv, "ifblank"sv, "ifconst"sv, "ifdef"sv, "ifnblank"sv, "ifndef"sv,
    "ifnref"sv, "ifp02"sv, "ifpc02"sv, "ifref"sv, "import"sv, "importzp"sv, "incbin"sv,
    "include"sv, "interruptor"sv, "linecont"sv, "list"sv, "listbytes"sv, "literal"sv,
    "lobytes"sv, "local"sv, "localchar"sv, "mac"sv, "macpack"sv, "macro"sv, "org"sv, "out"sv,
    "p02"sv, "pc02"sv, "popcpu"sv, "popseg"sv, "proc"sv, "pushcpu"sv, "pushseg"sv, "reloc"sv,
    "repeat"sv, "res"sv, "rodata"sv, "scope"sv, "segment"sv, "set"sv, "setcpu"sv, "smart"sv,
    "struct"sv, "tag"sv, "undef"sv, "undefine"sv, "union"sv, "warning"sv, "word"sv,
    "zeropage"sv,
    // ca65 functions
    "bank"sv, "bankbyte"sv, "blank"sv, "concat"sv, "const"sv, "def"sv, "defined"sv,
    "hibyte"sv, "hiword"sv, "ident"sv, "left"sv, "lobyte"sv, "loword"sv, "match"sv, "max"sv,
    "mid"sv, "min"sv, "ref"sv, "referenced"sv, "right"sv, "sizeof"sv, "sprintf"sv, "strat"sv,
    "string"sv, "strlen"sv, "tcount"sv, "xmatch"sv,
    // PC Engine assembler
    "db"sv, "dw"sv, "ds"sv, "dwl"sv, "dwh"sv, "equ"sv, "zp"sv, "func"sv, "endm"sv, "endp"sv,
    "procgroup"sv, "endprocgroup"sv, "fail"sv, "nolist"sv, "mlist"sv, "nomlist"sv, "opt"sv,
    "rsset"sv, "rs"sv, "page"sv, "vram"sv, "pal"sv, "defchr"sv, "defpal"sv, "defspr"sv,
    "incchr"sv, "incpal"sv, "incbat"sv, "incspr"sv, "inctile"sv, "incmap"sv, "mml"sv};

// A keyword list, sorted for the lists it gives, looked up without regard to letter case.
class Keywords
{
public:
    // Takes any range of strings or string_views; the table holds a sorted copy of views, so the
    // text those views point at must outlive the table.
    template <typename Words>
    explicit Keywords(const Words &words) : m_table(sorted(words), KeywordTable::LetterCase::Insensitive)
    {
    }

    const std::vector<std::string_view> &words() const { return m_table.words(); }

    // An empty word is never a keyword; a word counts as found when the table gives it an index of
    // zero or more.
    bool contains(const char *word, int length) const
    {
        return length > 0 && m_table.indexOf(std::string_view(word, std::size_t(length))) >= 0;
    }

private:
    template <typename Words>
    static std::vector<std::string_view> sorted(const Words &words)
    {
        std::vector<std::string_view> list(words.begin(), words.end());
        // Only the views are copied and sorted, in byte order; the text itself stays where the
        // caller keeps it.
        std::sort(list.begin(), list.end());
        return list;
    }

    KeywordTable m_table;
};

// The instruction set is the one list of mnemonics; the table keeps views of these names.
const std::vector<std::string> &mnemonicNames()
{
    // Built on the first call and never changed after, so its strings never move and the table's
    // views into them stay valid for the rest of the run.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Instruction &instruction : instructionSet())
            list.push_back(instruction.mnemonic.toStdString());
        return list;
    }();
    return names;
}

const Keywords &mnemonics()
{
    static const Keywords words(mnemonicNames());
    return words;
}

const Keywords &directives()
{
    // These views point at string literals, which live for the whole run.
    static const Keywords words(directiveList);
    return words;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isWordChar(char c)
{
    return isLetter(c) || isDigit(c);
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isOperator(char c)
{
    // strchr also finds its string's terminating NUL, so without the second test a '\0' byte would
    // count as an operator.
    return std::strchr("+-*/%<>()[]{}=,&|^~!:", c) != nullptr && c != '\0';
}

// Styles one line (without its line end) and returns nothing: every byte gets a style.
class LineStyler
{
public:
    LineStyler(const char *text, int length, unsigned char *styles)
        : m_text(text), m_length(length), m_styles(styles)
    {
    }

    // Each branch of next paints at least one byte, so the loop ends with every byte of the line
    // styled.
    void run()
    {
        while (m_pos < m_length)
            next();
    }

private:
    char at(int pos) const { return pos < m_length ? m_text[pos] : '\0'; }

    void paint(int end, unsigned char style)
    {
        // end must not lie before m_pos; bytes from the current position up to end get the style,
        // and end becomes the new position.
        std::memset(m_styles + m_pos, style, std::size_t(end - m_pos));
        m_pos = end;
    }

    int skipWhile(int pos, bool (*belongs)(char)) const
    {
        while (pos < m_length && belongs(m_text[pos]))
            ++pos;
        return pos;
    }

    void next()
    {
        const char c = m_text[m_pos];
        if (c == ' ' || c == '\t') {
            paint(m_pos + 1, AsmStyle::Default);
        } else if (c == ';') {
            // A ';' inside quotes was already taken by the string branch, so one seen here starts
            // a comment to the line's end.
            paint(m_length, AsmStyle::Comment);
        } else if (c == '"' || c == '\'') {
            // A string runs to the next quote of the same kind; an unclosed one runs to the line's
            // end, so a line holding only "ab paints all three bytes as String.
            int end = m_pos + 1;
            while (end < m_length && m_text[end] != c)
                ++end;
            paint(std::min(end + 1, m_length), AsmStyle::String);
        } else if (c == '$' && isHexDigit(at(m_pos + 1))) {
            // "$1F," paints three bytes as a number; a '$' with no hex digit after it falls to the
            // last branch and is styled Default.
            paint(skipWhile(m_pos + 1, isHexDigit), AsmStyle::Number);
        } else if (c == '%' && (at(m_pos + 1) == '0' || at(m_pos + 1) == '1')) {
            // A '%' followed by anything but 0 or 1 is taken as the modulo operator instead.
            paint(skipWhile(m_pos + 1, [](char d) { return d == '0' || d == '1'; }), AsmStyle::Number);
        } else if (isDigit(c)) {
            paint(skipWhile(m_pos, isWordChar), AsmStyle::Number); // also 0FFh, 1010b
        } else if (c == '#') {
            paint(m_pos + 1, AsmStyle::Immediate);
        } else if (isLetter(c) || ((c == '.' || c == '@') && isLetter(at(m_pos + 1)))) {
            word();
        } else {
            paint(m_pos + 1, isOperator(c) ? AsmStyle::Operator : AsmStyle::Default);
        }
    }

    void word()
    {
        const bool inColumn0 = m_pos == 0;
        const char prefix = m_text[m_pos];
        const bool dotted = prefix == '.';
        const bool local = dotted || prefix == '@';
        const int nameStart = local ? m_pos + 1 : m_pos;
        const int end = skipWhile(nameStart, isWordChar);
        const char *name = m_text + nameStart;
        const int nameLength = end - nameStart;

        if (at(end) == ':') {
            // Every ':' in a row is painted with the name, so "scope::" is one label;
            // m_expectInstruction is left as it was, so in "loop: lda" lda still styles as an
            // instruction.
            paint(skipWhile(end, [](char d) { return d == ':'; }), local ? AsmStyle::LocalLabel : AsmStyle::Label);
            return; // an instruction may follow a label
        }
        unsigned char style = AsmStyle::Default;
        // The order settles overlaps: a dotted word is a directive or a local label, a mnemonic
        // wins over a directive, and a bare directive name in column 0, as in "page = 3", stays a
        // label.
        if (dotted)
            style = directives().contains(name, nameLength) ? AsmStyle::Directive : AsmStyle::LocalLabel;
        else if (local)
            style = AsmStyle::LocalLabel;
        else if (m_expectInstruction && mnemonics().contains(name, nameLength))
            style = AsmStyle::Instruction;
        else if (m_expectInstruction && !inColumn0 && directives().contains(name, nameLength))
            style = AsmStyle::Directive; // the PC Engine assembler takes "db" for ".db"
        else if (inColumn0)
            style = AsmStyle::Label;
        // Any style other than a label ends the instruction position, so later bare words on the
        // line are Default unless a ':' follows them.
        paint(end, style);
        // After a label in column 0 the instruction is still to come.
        m_expectInstruction = style == AsmStyle::Label || (inColumn0 && style == AsmStyle::LocalLabel);
    }

    const char *m_text;
    int m_length;
    unsigned char *m_styles;
    int m_pos = 0;
    bool m_expectInstruction = true;
};
} // namespace

void styleAssembly(const char *text, int length, unsigned char *styles)
{
    int lineStart = 0;
    while (lineStart < length) {
        int lineEnd = lineStart;
        while (lineEnd < length && !isLineEnd(text[lineEnd]))
            ++lineEnd;
        // The styler gets pointers offset to this line, so its position 0 is the line's first
        // column.
        LineStyler(text + lineStart, lineEnd - lineStart, styles + lineStart).run();
        int next = lineEnd;
        // A whole run of line ends, CR LF or blank lines alike, is painted Default at once; empty
        // lines never reach a LineStyler.
        while (next < length && isLineEnd(text[next]))
            styles[next++] = AsmStyle::Default;
        lineStart = next;
    }
}

bool isAsmMnemonic(std::string_view word)
{
    return mnemonics().contains(word.data(), int(word.size()));
}

bool isAsmDirective(std::string_view word)
{
    return directives().contains(word.data(), int(word.size()));
}

const std::vector<std::string_view> &asmMnemonics()
{
    return mnemonics().words();
}

const std::vector<std::string_view> &asmDirectives()
{
    return directives().words();
}
