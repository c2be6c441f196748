// The file-scope definitions of C. A lexer that knows comments, literals, line splices and the
// preprocessor feeds a small parser that follows declarations at file scope and only counts
// braces everywhere else.
#include "core/keywordtable.h"
#include "core/namechars.h"
#include "core/symbolcollector.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {
using namespace std::string_view_literals;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// A brace, or what may start a literal, a comment, a directive or a line splice.
bool mayHideBrace(char c)
{
    // Line ends and backslashes are stops too: a new line may put '#' at a line start, and a
    // splice must not.
    switch (c) {
    case '{': case '}': case '"': case '\'': case '/': case '#': case '\\': case '\n': case '\r':
        return true;
    default:
        return false;
    }
}

// Directives other than the conditionals never become tokens: the lexer hands #define and the
// include forms to the collector itself.
enum class TokenType {
    End,
    Name,
    Literal, // number, string, character
    Punctuator,
    // Preprocessor conditionals, which the parser follows
    IfStart, // #if, #ifdef, #ifndef
    IfElse,  // #elif, #else
    IfEnd,   // #endif
};

// start and end are byte offsets into the text, line counts from 1, and lineStart is the offset
// where that line begins; all of them go to the collector as they are.
struct Token
{
    TokenType type = TokenType::End;
    int start = 0;
    int end = 0;
    int line = 0;
    int lineStart = 0;
};

// Keeps a raw pointer into the text, which must outlive it. m_atLineStart stays true while only
// blanks, comments and line ends have been read since the last new line, so a '#' starts a
// directive only there.
class Lexer
{
public:
    Lexer(const QByteArray &text, SymbolCollector &collector)
        : m_text(text.constData()), m_size(int(text.size())), m_collector(collector)
    {
    }

    std::string_view textOf(const Token &token) const
    {
        return std::string_view(m_text + token.start, std::size_t(token.end - token.start));
    }

    Token next()
    {
        for (;;) {
            // At the end, every further call gives End again.
            if (m_pos >= m_size)
                return make(TokenType::End, m_pos);
            const char c = m_text[m_pos];
            if (isLineEnd(c)) {
                newLine();
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0') {
                ++m_pos;
            } else if (c == '\\' && isLineEnd(at(m_pos + 1))) {
                ++m_pos;
                newLine(); // a spliced line is no new line for the preprocessor
                m_atLineStart = false;
            } else if (c == '/' && at(m_pos + 1) == '/') {
                skipLineComment();
            } else if (c == '/' && at(m_pos + 1) == '*') {
                skipBlockComment();
            } else if (c == '#' && m_atLineStart) {
                // A directive that is no conditional gives End here, which the loop passes over,
                // so End leaves next() only at the end of the text.
                const TokenType type = directive();
                if (type != TokenType::End)
                    return make(type, m_pos);
            } else {
                m_atLineStart = false;
                return token(c);
            }
        }
    }

    // Inside a body only braces and conditionals matter: the rest is passed over without
    // making tokens, minding only what can hide a brace (literals, comments, directives).
    Token nextBrace()
    {
        for (;;) {
            // Blanks keep m_atLineStart and any other skipped byte clears it, so "  #if" after a
            // line end is still a directive but "x #if" is not.
            while (m_pos < m_size && !mayHideBrace(m_text[m_pos])) {
                if (m_text[m_pos] != ' ' && m_text[m_pos] != '\t')
                    m_atLineStart = false;
                ++m_pos;
            }
            const Token token = next();
            const bool isBrace = token.type == TokenType::Punctuator
                                 && (m_text[token.start] == '{' || m_text[token.start] == '}');
            // Names, literals and other punctuators are dropped; braces, conditionals and End are
            // returned.
            if (isBrace || (token.type != TokenType::Name && token.type != TokenType::Literal
                            && token.type != TokenType::Punctuator))
                return token;
        }
    }

private:
    // Past the end it gives '\0', so the one-byte lookaheads never read outside the text.
    char at(int pos) const { return pos < m_size ? m_text[pos] : '\0'; }

    Token make(TokenType type, int start)
    {
        return Token{type, start, m_pos, m_line, m_lineStart};
    }

    Token token(char c)
    {
        Token result{TokenType::Punctuator, m_pos, m_pos, m_line, m_lineStart};
        if (isNameStart(c)) {
            result.type = TokenType::Name;
            while (m_pos < m_size && isNameChar(m_text[m_pos]))
                ++m_pos;
        } else if (isDigit(c) || (c == '.' && isDigit(at(m_pos + 1)))) {
            result.type = TokenType::Literal;
            skipNumber();
        } else if (c == '"' || c == '\'') {
            result.type = TokenType::Literal;
            skipQuoted(c);
        } else {
            // "==" and its kin are no '=' that starts an initialiser.
            m_pos += at(m_pos + 1) == '=' && std::string_view("=!<>+-*/%&|^").find(c) != std::string_view::npos
                         ? 2
                         : 1;
        }
        // Only "==", "!=", "<=", ">=" and the compound assignments are joined. "<<=" lexes as '<'
        // then "<=", which is still no lone '='.
        result.end = m_pos;
        return result;
    }

    void newLine()
    {
        // "\r\n" counts as one line end, and so does a lone '\r' or '\n'.
        m_pos += m_text[m_pos] == '\r' && at(m_pos + 1) == '\n' ? 2 : 1;
        ++m_line;
        m_lineStart = m_pos;
        m_atLineStart = true;
    }

    // A preprocessing number: digits, letters, '.', and a sign after an exponent.
    void skipNumber()
    {
        while (m_pos < m_size) {
            const char c = m_text[m_pos];
            // As in C's preprocessing numbers, "1e-3" stays one literal, and so does "0x1E+2",
            // since its 'E' is taken as an exponent.
            const bool afterExponent = std::string_view("eEpP").find(m_text[m_pos - 1]) != std::string_view::npos;
            if ((c == '+' || c == '-') && afterExponent)
                ++m_pos;
            else if (isNameChar(c) || c == '.')
                ++m_pos;
            else
                return;
        }
    }

    // A literal ends at its closing quote, or unclosed at the end of its line.
    void skipQuoted(char quote)
    {
        ++m_pos;
        while (m_pos < m_size) {
            const char c = m_text[m_pos];
            if (c == '\\' && isLineEnd(at(m_pos + 1))) {
                ++m_pos;
                newLine();
                m_atLineStart = false;
            } else if (c == '\\') {
                m_pos = std::min(m_pos + 2, m_size);
            } else if (c == quote) {
                ++m_pos;
                return;
            } else if (isLineEnd(c)) {
                return;
            } else {
                ++m_pos;
            }
        }
    }

    // Up to the end of the line; a backslash at the end continues the comment.
    void skipLineComment()
    {
        // The line end itself is not consumed; next() counts it and sets m_atLineStart.
        while (m_pos < m_size && !isLineEnd(m_text[m_pos])) {
            if (m_text[m_pos] == '\\' && isLineEnd(at(m_pos + 1))) {
                ++m_pos;
                newLine();
                m_atLineStart = false;
            } else {
                ++m_pos;
            }
        }
    }

    void skipBlockComment()
    {
        m_pos += 2;
        // An unclosed comment runs to the end of the text. Line ends inside it are counted, so
        // later tokens keep their line numbers.
        while (m_pos < m_size) {
            if (m_text[m_pos] == '*' && at(m_pos + 1) == '/') {
                m_pos += 2;
                return;
            }
            if (isLineEnd(m_text[m_pos]))
                newLine();
            else
                ++m_pos;
        }
    }

    void skipBlanks()
    {
        while (m_pos < m_size && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // Up to the end of a preprocessor line, which comments and splices may stretch.
    void skipLogicalLine()
    {
        // Comments and literals are passed whole, so a block comment may carry the directive onto
        // later lines and a quoted "//" ends nothing.
        while (m_pos < m_size && !isLineEnd(m_text[m_pos])) {
            const char c = m_text[m_pos];
            if (c == '\\' && isLineEnd(at(m_pos + 1))) {
                ++m_pos;
                newLine();
                m_atLineStart = false;
            } else if (c == '/' && at(m_pos + 1) == '*') {
                skipBlockComment();
            } else if (c == '/' && at(m_pos + 1) == '/') {
                skipLineComment();
            } else if (c == '"' || c == '\'') {
                skipQuoted(c);
            } else {
                ++m_pos;
            }
        }
    }

    std::string_view readName()
    {
        const int start = m_pos;
        while (m_pos < m_size && isNameChar(m_text[m_pos]))
            ++m_pos;
        return std::string_view(m_text + start, std::size_t(m_pos - start));
    }

    // Reads a directive from its '#'. Gives the conditionals to the parser, End for the rest.
    TokenType directive()
    {
        ++m_pos;
        // Blanks may come between the '#' and the name: "#  define X" is still a define.
        skipBlanks();
        const std::string_view name = readName();
        TokenType type = TokenType::End;
        if (name == "define"sv) {
            skipBlanks();
            // Only the macro's name is recorded; its parameters and body go with the rest of the
            // line below.
            addName(SymbolKind::Define);
        } else if (name == "include"sv) {
            includedFile();
        } else if (name == "if"sv || name == "ifdef"sv || name == "ifndef"sv) {
            type = TokenType::IfStart;
        } else if (name == "elif"sv || name == "else"sv || name == "elifdef"sv || name == "elifndef"sv) {
            type = TokenType::IfElse;
        } else if (name == "endif"sv) {
            type = TokenType::IfEnd;
        } else if (name == "asm"sv) {
            // The rest of the "#asm" line is skipped first. skipAssembly then leaves the position
            // on the '#' of "#endasm" at a line start, and returning before the skip below leaves
            // that line to be read as a directive of its own.
            skipLogicalLine();
            skipAssembly();
            return TokenType::End;
        } else if (name == "incasm"sv) {
            fileInLine(false);
        } else if (isHuCDataInclude(name)) {
            // "#incchr(tiles, "tiles.pcx")" records tiles as a variable and tiles.pcx as a binary
            // include.
            hucDataInclude();
        }
        // Whatever was read of it, the rest of every directive's logical line is passed over here.
        skipLogicalLine();
        return type;
    }

    void addName(SymbolKind kind)
    {
        const int start = m_pos;
        // A "#define" without a name, or followed by a digit, records nothing.
        if (start < m_size && isNameStart(m_text[start])) {
            readName();
            m_collector.add(kind, start, m_pos, m_line, m_lineStart);
        }
    }

    void includedFile()
    {
        skipBlanks();
        const char open = at(m_pos);
        if (open != '"' && open != '<')
            return; // a macro that names the file
        const char close = open == '"' ? '"' : '>';
        // The name must close on the same line; an unclosed one records nothing.
        int end = m_pos + 1;
        while (end < m_size && m_text[end] != close && !isLineEnd(m_text[end]))
            ++end;
        if (at(end) == close)
            m_collector.addInclude(m_pos + 1, end, m_line, m_lineStart, open == '<', false);
    }

    // HuC's "#incchr(name, "file.pcx", ...)" and its kin define name as the data of the file.
    static bool isHuCDataInclude(std::string_view name)
    {
        constexpr std::array names{"incbin"sv, "incchr"sv, "incspr"sv, "incpal"sv,
                                   "incbat"sv, "inctile"sv, "incmap"sv};
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    void hucDataInclude()
    {
        skipBlanks();
        // Without a '(' right after the blanks, nothing is recorded.
        if (at(m_pos) != '(')
            return;
        ++m_pos;
        skipBlanks();
        addName(SymbolKind::Variable);
        fileInLine(true);
    }

    // The first "quoted" name on the rest of the line.
    void fileInLine(bool binary)
    {
        // Both quotes must be on the directive's line; the text between them, without the quotes,
        // is recorded.
        int start = m_pos;
        while (start < m_size && m_text[start] != '"' && !isLineEnd(m_text[start]))
            ++start;
        int end = start + 1;
        while (end < m_size && m_text[end] != '"' && !isLineEnd(m_text[end]))
            ++end;
        if (at(start) == '"' && at(end) == '"')
            m_collector.addInclude(start + 1, end, m_line, m_lineStart, false, binary);
    }

    // HuC's inline assembler: the lines up to "#endasm" are no C.
    void skipAssembly()
    {
        // Entered on the line end after "#asm"; each turn begins by passing that line end and
        // starting the next line.
        while (m_pos < m_size) {
            newLine();
            skipBlanks();
            // A directive other than "#endasm" inside the assembly is skipped like any other line.
            if (at(m_pos) == '#') {
                const int hash = m_pos;
                ++m_pos;
                skipBlanks();
                if (readName() == "endasm"sv) {
                    m_pos = hash;
                    return;
                }
            }
            while (m_pos < m_size && !isLineEnd(m_text[m_pos]))
                ++m_pos;
        }
    }

    const char *m_text;
    int m_size;
    SymbolCollector &m_collector;
    int m_pos = 0;
    // Lines count from 1; m_lineStart is the offset of the current line's first byte.
    int m_line = 1;
    int m_lineStart = 0;
    bool m_atLineStart = true;
};

// Body blocks are skipped by nextBrace; the other kinds are read token by token.
enum class BlockKind : unsigned char { Body, Struct, Union, Enum };

// An open brace. Bodies (of functions, initialisers, anything unknown) are only counted.
struct Block
{
    BlockKind kind = BlockKind::Body;
    bool expectEnumerator = false; // Enum: the next name is an enumerator
    short parenDepth = 0;          // Enum: inside an enumerator's value
};

// What "struct", "union" or "enum" started: a tag may follow, then a body may.
struct TagState
{
    // open: a tag keyword was read and nothing since has ended it. named: the tag's name followed
    // it.
    bool open = false;
    bool named = false;
    SymbolKind kind = SymbolKind::StructTag;
    Token name;
};

// The declaration at file scope being read, and its current declarator.
struct Declaration
{
    bool isTypedef = false;
    bool isExtern = false;
    bool externString = false; // extern "C"
    bool hasType = false;      // a type, qualifier or storage class came before the names
    // The tokens read in this declaration; extern "C" is told apart by its string being the second
    // one.
    int tokenCount = 0;

    bool hasCandidate = false; // the latest name that may be the declared one
    Token candidate;
    bool named = false;        // the declared name is known
    Token name;
    bool isFunction = false;   // its parameter list followed it
    bool parenAfterCandidate = false; // '(' after the candidate: parameters unless '*' follows
    int parenDepth = 0;        // '(' and '['
    bool inInitialiser = false;
    bool attributePending = false; // __attribute__ and its kin: their parentheses are skipped
    // -1 outside an attribute. Inside one, it holds the parenDepth from before its opening '(', so
    // the matching ')' ends it.
    int attributeDepth = -1;

    // Keeps the type and the typedef and extern flags, so in "int a, b;" b is still declared with
    // a type.
    void nextDeclarator()
    {
        hasCandidate = named = isFunction = parenAfterCandidate = inInitialiser = attributePending = false;
        parenDepth = 0;
        attributeDepth = -1;
    }
};

// What an #else restores: the state at its #if.
struct ParserState
{
    std::vector<Block> blocks;
    // Counting starts once maxBlocks blocks are open and goes on for every brace inside, so the
    // counter empties before the stack is popped.
    int uncountedDepth = 0; // braces nested too deep to keep their kind
    Declaration declaration;
    TagState tag;
};

// Deeper nesting is legal but never real; the bounds keep a hostile file linear.
constexpr std::size_t maxBlocks = 256;
// Past this many nested #if, conditionals are only counted, and their #else restores nothing.
constexpr std::size_t maxSavedStates = 64;

// Type also covers qualifiers and storage classes. Statement words need only be known as keywords,
// so that they never become candidate names.
enum class Keyword { None, Type, Typedef, Extern, Tag, Attribute, TypeOperator, Statement };

Keyword keywordOf(std::string_view word)
{
    struct Entry
    {
        std::string_view word;
        Keyword keyword;
    };
    static constexpr Entry entries[] = {
        {"_Alignas"sv, Keyword::Attribute},
        {"_Atomic"sv, Keyword::Type},
        {"_Bool"sv, Keyword::Type},
        {"_Complex"sv, Keyword::Type},
        {"_Noreturn"sv, Keyword::Type},
        {"_Static_assert"sv, Keyword::Attribute},
        {"_Thread_local"sv, Keyword::Type},
        {"__asm"sv, Keyword::Attribute},
        {"__asm__"sv, Keyword::Attribute},
        {"__attribute"sv, Keyword::Attribute},
        {"__attribute__"sv, Keyword::Attribute},
        {"__cdecl__"sv, Keyword::Type},
        {"__const__"sv, Keyword::Type},
        {"__declspec"sv, Keyword::Attribute},
        {"__extension__"sv, Keyword::Type},
        {"__far__"sv, Keyword::Type},
        {"__fastcall__"sv, Keyword::Type},
        {"__inline"sv, Keyword::Type},
        {"__inline__"sv, Keyword::Type},
        {"__near__"sv, Keyword::Type},
        {"__restrict"sv, Keyword::Type},
        {"__restrict__"sv, Keyword::Type},
        {"__typeof"sv, Keyword::TypeOperator},
        {"__typeof__"sv, Keyword::TypeOperator},
        {"__volatile__"sv, Keyword::Type},
        {"asm"sv, Keyword::Attribute},
        {"auto"sv, Keyword::Type},
        {"break"sv, Keyword::Statement},
        {"case"sv, Keyword::Statement},
        {"char"sv, Keyword::Type},
        {"const"sv, Keyword::Type},
        {"continue"sv, Keyword::Statement},
        {"default"sv, Keyword::Statement},
        {"do"sv, Keyword::Statement},
        {"double"sv, Keyword::Type},
        {"else"sv, Keyword::Statement},
        {"enum"sv, Keyword::Tag},
        {"extern"sv, Keyword::Extern},
        {"float"sv, Keyword::Type},
        {"for"sv, Keyword::Statement},
        {"goto"sv, Keyword::Statement},
        {"if"sv, Keyword::Statement},
        {"inline"sv, Keyword::Type},
        {"int"sv, Keyword::Type},
        {"long"sv, Keyword::Type},
        {"register"sv, Keyword::Type},
        {"restrict"sv, Keyword::Type},
        {"return"sv, Keyword::Statement},
        {"short"sv, Keyword::Type},
        {"signed"sv, Keyword::Type},
        {"sizeof"sv, Keyword::Statement},
        {"static"sv, Keyword::Type},
        {"struct"sv, Keyword::Tag},
        {"switch"sv, Keyword::Statement},
        {"typedef"sv, Keyword::Typedef},
        {"typeof"sv, Keyword::TypeOperator},
        {"union"sv, Keyword::Tag},
        {"unsigned"sv, Keyword::Type},
        {"void"sv, Keyword::Type},
        {"volatile"sv, Keyword::Type},
        {"while"sv, Keyword::Statement},
    };
    // The table is built from the words in entries' order, and the index it gives picks the
    // matching entry.
    static const KeywordTable table = [] {
        std::vector<std::string_view> words;
        for (const Entry &entry : entries)
            words.push_back(entry.word);
        return KeywordTable(words, KeywordTable::LetterCase::Sensitive);
    }();
    const int index = table.indexOf(word);
    return index < 0 ? Keyword::None : entries[index].keyword;
}

// Reads the Lexer's tokens and reports to the same collector. m_state holds everything the parse
// of the current branch depends on, so it can be copied at #if and put back at #else.
class Parser
{
public:
    Parser(const QByteArray &text, SymbolCollector &collector)
        : m_lexer(text, collector), m_collector(collector)
    {
    }

    void run()
    {
        for (;;) {
            const Token token = nextToken();
            switch (token.type) {
            case TokenType::End:
                return;
            // Each #if saves the state and each #elif or #else restores it, so every branch starts
            // where the #if was; #endif keeps the last branch's state. In "#if A / struct s { /
            // #else / struct s { / #endif" only one brace stays open.
            case TokenType::IfStart:
                if (m_saved.size() < maxSavedStates)
                    m_saved.push_back(m_state);
                else
                    ++m_unsavedConditionals;
                break;
            case TokenType::IfElse:
                // An #else of a conditional that was only counted restores nothing.
                if (m_unsavedConditionals == 0 && !m_saved.empty())
                    m_state = m_saved.back();
                break;
            case TokenType::IfEnd:
                if (m_unsavedConditionals > 0)
                    --m_unsavedConditionals;
                else if (!m_saved.empty())
                    m_saved.pop_back();
                break;
            default:
                if (m_state.blocks.empty())
                    fileScope(token);
                else
                    inBlock(token);
            }
        }
    }

    Token nextToken()
    {
        // In a body, or beyond the kept depth, only braces and conditionals are lexed.
        const bool inBody = m_state.uncountedDepth > 0
                            || (!m_state.blocks.empty() && m_state.blocks.back().kind == BlockKind::Body);
        return inBody ? m_lexer.nextBrace() : m_lexer.next();
    }

private:
    bool isPunctuator(const Token &token, char c) const
    {
        // One-byte punctuators only: "==" never matches '='.
        return token.type == TokenType::Punctuator && token.end - token.start == 1
               && m_lexer.textOf(token)[0] == c;
    }

    void add(SymbolKind kind, const Token &token)
    {
        m_collector.add(kind, token.start, token.end, token.line, token.lineStart);
    }

    void open(BlockKind kind)
    {
        // Once counting has begun, every inner brace is counted too, so the counter empties before
        // the stack is popped.
        if (m_state.blocks.size() >= maxBlocks || m_state.uncountedDepth > 0) {
            ++m_state.uncountedDepth;
            return;
        }
        Block block;
        block.kind = kind;
        block.expectEnumerator = kind == BlockKind::Enum;
        m_state.blocks.push_back(block);
    }

    void close()
    {
        if (m_state.uncountedDepth > 0)
            --m_state.uncountedDepth;
        else
            m_state.blocks.pop_back();
    }

    // A '{' right after "struct", "union" or "enum" and its tag opens their body.
    bool openTagBody()
    {
        TagState &tag = m_state.tag;
        if (!tag.open)
            return false;
        // The tag's name is recorded only when a body follows, so "struct s x;" adds no StructTag.
        if (tag.named)
            add(tag.kind, tag.name);
        tag.open = false;
        open(tag.kind == SymbolKind::EnumTag ? BlockKind::Enum
             : tag.kind == SymbolKind::UnionTag ? BlockKind::Union
                                                 : BlockKind::Struct);
        return true;
    }

    // Reads "struct name"; true when the token belonged to it.
    bool followTag(const Token &token, Keyword keyword)
    {
        TagState &tag = m_state.tag;
        if (keyword == Keyword::Tag) {
            const std::string_view word = m_lexer.textOf(token);
            // A new tag keyword drops any earlier tag state.
            tag = TagState();
            tag.open = true;
            tag.kind = word == "enum"sv ? SymbolKind::EnumTag
                       : word == "union"sv ? SymbolKind::UnionTag
                                           : SymbolKind::StructTag;
            return true;
        }
        // Only the first plain name after the keyword is the tag; a keyword such as "const" is
        // none.
        if (tag.open && !tag.named && token.type == TokenType::Name && keyword == Keyword::None) {
            tag.named = true;
            tag.name = token;
            return true;
        }
        // A '{' leaves the tag open for openTagBody; anything else ends it, such as the '*' in
        // "struct s *p".
        if (!isPunctuator(token, '{'))
            tag.open = false;
        return false;
    }

    void inBlock(const Token &token)
    {
        Block &block = m_state.blocks.back();
        // Braces beyond the kept depth never count as an aggregate's.
        const bool inAggregate = m_state.uncountedDepth == 0
                                 && (block.kind == BlockKind::Struct || block.kind == BlockKind::Union);
        if (isPunctuator(token, '{')) {
            // A tag body inside a struct or union is kept, so "struct a { struct b { int x; } y;
            // };" records b. Any other brace opens a body.
            if (!(inAggregate && openTagBody()))
                open(BlockKind::Body);
            m_state.tag.open = false;
            return;
        }
        if (isPunctuator(token, '}')) {
            m_state.tag.open = false;
            close();
            return;
        }
        // Members are no symbols: inside a struct or union only nested tags are followed, while an
        // enum records its enumerators.
        if (inAggregate) {
            followTag(token, token.type == TokenType::Name ? keywordOf(m_lexer.textOf(token)) : Keyword::None);
        } else if (m_state.uncountedDepth == 0 && block.kind == BlockKind::Enum) {
            enumeratorToken(block, token);
        }
    }

    void enumeratorToken(Block &block, const Token &token)
    {
        // Only the first name after '{', or after a comma at depth 0, is an enumerator: "A = B +
        // C, D" records A and D.
        if (token.type == TokenType::Name) {
            if (block.expectEnumerator)
                add(SymbolKind::Enumerator, token);
            block.expectEnumerator = false;
        } else if (isPunctuator(token, '(') || isPunctuator(token, '[')) {
            ++block.parenDepth;
        } else if (isPunctuator(token, ')') || isPunctuator(token, ']')) {
            // A stray ')' keeps the depth at 0.
            block.parenDepth = short(std::max(0, block.parenDepth - 1));
        } else if (isPunctuator(token, ',') && block.parenDepth == 0) {
            block.expectEnumerator = true;
        }
    }

    void fileScope(const Token &token)
    {
        Declaration &declaration = m_state.declaration;
        const Keyword keyword = token.type == TokenType::Name ? keywordOf(m_lexer.textOf(token)) : Keyword::None;
        ++declaration.tokenCount;

        // The token after '(' decides. In "f(int)" f is a function, while "handler (*fp)(int);"
        // leaves handler unnamed, takes fp as the candidate and names it at its ')'.
        if (declaration.parenAfterCandidate) {
            // "name(" starts parameters; "type (*name)" groups a declarator.
            declaration.parenAfterCandidate = false;
            if (!isPunctuator(token, '*') && !isPunctuator(token, '^'))
                nameDeclarator(true);
        }
        if (declaration.attributeDepth >= 0) {
            // Everything inside an attribute's parentheses goes to skipAttribute.
            skipAttribute(token);
            return;
        }
        if (declaration.attributePending) {
            declaration.attributePending = false;
            // In "__attribute__((packed))" the first '(' records depth 0, the inner pair raises
            // and lowers it, and the last ')' returns to 0 and ends the attribute. A keyword not
            // followed by '(' is just dropped.
            if (isPunctuator(token, '(')) {
                declaration.attributeDepth = declaration.parenDepth++;
                return;
            }
        }
        if (keyword == Keyword::Attribute || keyword == Keyword::TypeOperator) {
            declaration.attributePending = true;
            // typeof stands for a type, so "typeof(x) y;" declares y.
            declaration.hasType = declaration.hasType || keyword == Keyword::TypeOperator;
            return;
        }
        // Parameters, array sizes and initialisers declare nothing at file scope.
        if (declaration.inInitialiser || (declaration.named && declaration.parenDepth > 0)) {
            // Punctuators are still read, for the depth, for the ',' or ';' that ends the
            // declarator, and for a '{' that opens a body or an initialiser.
            if (token.type == TokenType::Punctuator)
                fileScopePunctuator(token);
            return;
        }
        // Tags come before names: in "struct s x;" struct and s are taken here, and x becomes the
        // candidate with a type.
        if (followTag(token, keyword)) {
            declaration.hasType = true;
            return;
        }
        if (token.type == TokenType::Name)
            fileScopeName(token, keyword);
        else if (token.type == TokenType::Literal)
            declaration.externString = declaration.isExtern && declaration.tokenCount == 2
                                       && m_lexer.textOf(token)[0] == '"';
        else if (token.type == TokenType::Punctuator)
            fileScopePunctuator(token);
    }

    void skipAttribute(const Token &token)
    {
        Declaration &declaration = m_state.declaration;
        if (isPunctuator(token, '(')) {
            ++declaration.parenDepth;
        } else if (isPunctuator(token, ')') && --declaration.parenDepth == declaration.attributeDepth) {
            declaration.attributeDepth = -1;
        } else if (isPunctuator(token, ';')) {
            // A ';' inside an attribute's parentheses ends the declaration, and its state is
            // dropped whole.
            declaration = Declaration(); // unbalanced: give up on this declaration
        }
    }

    void fileScopeName(const Token &token, Keyword keyword)
    {
        Declaration &declaration = m_state.declaration;
        if (keyword == Keyword::Typedef)
            declaration.isTypedef = true;
        else if (keyword == Keyword::Extern)
            declaration.isExtern = true;
        else if (keyword == Keyword::Type)
            declaration.hasType = true;
        // Keywords are never names, and once the declared name is known, further names are
        // ignored.
        if (keyword != Keyword::None || declaration.named)
            return;
        // In "u8 counter;" u8 is the candidate until counter replaces it: a name before another
        // name is taken for a type.
        if (declaration.hasCandidate)
            declaration.hasType = true; // the name before was a typedef'd type
        declaration.candidate = token;
        declaration.hasCandidate = true;
    }

    void fileScopePunctuator(const Token &token)
    {
        Declaration &declaration = m_state.declaration;
        const std::string_view text = m_lexer.textOf(token);
        const char c = text.size() == 1 ? text[0] : '\0';
        if (c == '(' || c == '[') {
            // In "int table[4]" the '[' names table at once. After '(', the next token decides, as
            // fileScope does.
            if (!declaration.named && !declaration.inInitialiser && declaration.hasCandidate) {
                if (c == '(')
                    declaration.parenAfterCandidate = true;
                else
                    nameDeclarator(false);
            }
            ++declaration.parenDepth;
        } else if (c == ')' || c == ']') {
            if (declaration.parenDepth > 0)
                --declaration.parenDepth;
            // A ')' while the candidate is still unnamed closes "(*name)", which names it.
            if (c == ')' && !declaration.named && !declaration.inInitialiser && declaration.hasCandidate)
                nameDeclarator(false); // "(*name)"
        } else if (c == ';') {
            endDeclarator();
            // The ';' ends the whole declaration, typedef and extern flags included.
            declaration = Declaration();
        } else if (declaration.parenDepth > 0) {
            // Inside parentheses or brackets, '=', ',' and '{' split nothing: "f(a, b)" stays one
            // declarator.
            return;
        } else if (c == '=') {
            // In "int x = 3;" the '=' names x; the initialiser's tokens are then ignored up to a
            // ',' or ';' at depth 0.
            if (!declaration.named && declaration.hasCandidate)
                nameDeclarator(false);
            declaration.inInitialiser = true;
        } else if (c == ',') {
            endDeclarator();
            declaration.nextDeclarator();
        } else if (c == '{') {
            openAtFileScope();
        }
        // A '}' here has no '{': extern "C" closing, or a stray one.
    }

    void nameDeclarator(bool isFunction)
    {
        Declaration &declaration = m_state.declaration;
        declaration.named = true;
        declaration.name = declaration.candidate;
        declaration.isFunction = isFunction;
    }

    void openAtFileScope()
    {
        Declaration &declaration = m_state.declaration;
        if (openTagBody())
            return; // the declaration goes on after the body: "struct s { ... } x;"
        // The declaration is kept while nextBrace skips the braces, so "int a[] = {1, 2};" still
        // records a at its ';'.
        if (declaration.inInitialiser) {
            open(BlockKind::Body); // and after the initialiser
            return;
        }
        // Only a name whose '(' began a parameter list counts; a '{' after anything else just
        // opens a body.
        const bool isDefinition = declaration.named && declaration.isFunction;
        const bool isExternC = declaration.externString;
        if (isDefinition)
            add(SymbolKind::Function, declaration.name);
        // The declaration is reset before the body, so in "void f(void) { } int x;" x starts
        // afresh after the '}'.
        declaration = Declaration();
        if (!isExternC) // its declarations stay at file scope
            open(BlockKind::Body);
    }

    void endDeclarator()
    {
        Declaration &declaration = m_state.declaration;
        // In "int x;" x is still only the candidate when ';' comes, and it is named here. An
        // unbalanced parenthesis keeps it unnamed.
        if (!declaration.named && declaration.hasCandidate && declaration.parenDepth == 0)
            nameDeclarator(false);
        // Without a type before it, "name(x);" is a macro call and "name;" nothing.
        if (!declaration.named || !(declaration.hasType || declaration.isExtern || declaration.isTypedef))
            return;
        // A typedef wins over the rest. "extern int x = 1;" has an initialiser and so is a
        // Variable, not a declaration.
        SymbolKind kind = SymbolKind::Variable;
        if (declaration.isTypedef)
            kind = SymbolKind::Typedef;
        else if (declaration.isFunction)
            kind = SymbolKind::FunctionDeclaration;
        else if (declaration.isExtern && !declaration.inInitialiser)
            kind = SymbolKind::VariableDeclaration;
        add(kind, declaration.name);
    }

    Lexer m_lexer;
    SymbolCollector &m_collector;
    ParserState m_state;
    // One saved state for each kept #if, innermost last.
    std::vector<ParserState> m_saved;
    // #if levels beyond maxSavedStates, nested inside the saved ones.
    int m_unsavedConditionals = 0;
};
} // namespace

// Symbols reach the collector from two places: the lexer adds defines and includes as it reads
// directives, and the parser adds the declared names.
void scanCSymbols(const QByteArray &text, SymbolCollector &collector)
{
    Parser(text, collector).run();
}
