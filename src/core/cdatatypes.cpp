/*
 * Learns the byte layout of C types from declarations at file scope. Lexer turns the text into
 * tokens without comments, literals or preprocessor lines, and stores as a constant each `#define`
 * whose value works out to a number. CDeclarationReader pulls the tokens one at a time and records
 * typedefs, variables and struct tags in CDataTypes. ConstantExpression works out array sizes and
 * #define values from the constants read so far, so a name counts only after its #define. Members
 * lie back to back with no padding; char is 1 byte, short, int, enum and pointers 2, long 4.
 */
#include "core/cdatatypes.h"

#include <QByteArrayView>
#include <optional>

// Linear search in declaration order, so the first member of that name wins; null when there is
// none, as for any type without members.
const CMember *CType::member(const QByteArray &memberName) const
{
    for (const CMember &candidate : members) {
        if (candidate.name == memberName)
            return &candidate;
    }
    return nullptr;
}

namespace {
// `number` only matters for Number tokens; literals and numbers that cNumber refuses carry -1,
// which ConstantExpression::factor rejects.
struct Token
{
    enum class Kind { End, Name, Number, Punctuator };
    Kind kind = Kind::End;
    QByteArray text;
    qint64 number = 0;

    bool is(char c) const { return kind == Kind::Punctuator && text.size() == 1 && text[0] == c; }
    bool isName(const char *name) const { return kind == Kind::Name && text == name; }
};

bool isNameStart(char c)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// A C number as hucc takes it: decimal, 0x hex or 0 octal, with any u and l after it. None when
// it is no number or does not fit.
std::optional<qint64> cNumber(QByteArrayView text)
{
    // Suffixes go first: "0x10UL" becomes "0x10", read in base 16 as 16; "017" is octal 15, a lone
    // "0" stays decimal, and "1.5" or "09" fails to convert.
    while (!text.isEmpty() && (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L'))
        text.chop(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text = text.sliced(1);
    }
    bool ok = false;
    const qint64 value = text.toByteArray().toLongLong(&ok, base);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// A constant expression of numbers, names of constants, + - * / and parentheses, as array sizes
// and #define values are written. None when it holds anything else, or leaves the bounds of a
// size on the way.
class ConstantExpression
{
public:
    ConstantExpression(const QList<Token> &tokens, const QHash<QByteArray, qint64> &constants)
        : m_tokens(tokens), m_constants(constants)
    {
    }

    // Every token must be used: for "4 4" sum() stops after the first 4 with one token left, so
    // there is no value.
    std::optional<qint64> value()
    {
        const std::optional<qint64> result = sum();
        return m_at == m_tokens.size() ? result : std::nullopt;
    }

private:
    static constexpr int maxNesting = 32;

    // Each intermediate result is checked, so an expression that leaves the bounds at any step has
    // no value even if it would come back inside them.
    static bool inBounds(qint64 value) { return value >= -CDataTypes::maxSize && value <= CDataTypes::maxSize; }

    // Sums are made of products and products of factors, so * and / bind tighter and each level
    // runs left to right: "2+3*4" is 14, "8-2-1" is 5.
    std::optional<qint64> sum()
    {
        std::optional<qint64> value = product();
        while (value && m_at < m_tokens.size() && (m_tokens[m_at].is('+') || m_tokens[m_at].is('-'))) {
            const bool add = m_tokens[m_at++].is('+');
            const std::optional<qint64> right = product();
            if (!right)
                return std::nullopt;
            value = add ? *value + *right : *value - *right;
            if (!inBounds(*value))
                return std::nullopt;
        }
        return value;
    }

    std::optional<qint64> product()
    {
        std::optional<qint64> value = factor();
        while (value && m_at < m_tokens.size() && (m_tokens[m_at].is('*') || m_tokens[m_at].is('/'))) {
            const bool multiply = m_tokens[m_at++].is('*');
            const std::optional<qint64> right = factor();
            if (!right || (!multiply && *right == 0))
                return std::nullopt;
            value = multiply ? *value * *right : *value / *right;
            if (!inBounds(*value))
                return std::nullopt;
        }
        return value;
    }

    std::optional<qint64> factor()
    {
        if (m_at >= m_tokens.size())
            return std::nullopt;
        const Token &token = m_tokens[m_at++];
        if (token.is('(')) {
            // Deeper than any real size is written: refused, so that the stack stays small.
            if (++m_depth > maxNesting)
                return std::nullopt;
            const std::optional<qint64> inner = sum();
            --m_depth;
            if (!inner || m_at >= m_tokens.size() || !m_tokens[m_at].is(')'))
                return std::nullopt;
            ++m_at;
            return inner;
        }
        // No unary minus exists here, so "-1" has no value; literals and unreadable numbers arrive
        // as -1 and fail too.
        if (token.kind == Token::Kind::Number && token.number >= 0 && inBounds(token.number))
            return token.number;
        if (token.kind == Token::Kind::Name && m_constants.contains(token.text)) {
            const qint64 value = m_constants.value(token.text);
            if (inBounds(value))
                return value;
        }
        return std::nullopt;
    }

    const QList<Token> &m_tokens;
    const QHash<QByteArray, qint64> &m_constants;
    qsizetype m_at = 0;
    int m_depth = 0;
};

// The tokens of C text with comments, literals and the preprocessor's lines taken out; the
// #define lines that give a name a number are kept as constants.
class Lexer
{
public:
    Lexer(const QByteArray &text, QHash<QByteArray, qint64> &constants) : m_text(text), m_constants(constants) {}

    Token next()
    {
        for (;;) {
            skipBlanksAndComments();
            if (m_pos >= m_text.size())
                return {};
            const char c = m_text[m_pos];
            // A '#' is a directive only as the first thing on a line; elsewhere it falls through
            // to a one-character punctuator.
            if (c == '#' && m_atLineStart) {
                directive();
                continue;
            }
            m_atLineStart = false;
            if (c == '"' || c == '\'') {
                skipQuoted(c);
                Token literal;
                literal.kind = Token::Kind::Number; // a value; never a size of ours
                literal.number = -1;
                return literal;
            }
            const qsizetype start = m_pos;
            if (isNameStart(c)) {
                while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
                    ++m_pos;
                return {Token::Kind::Name, m_text.mid(start, m_pos - start), 0};
            }
            if (c >= '0' && c <= '9') {
                // Letters, digits and '.' all join the number, so "0x1F" and "1.5f" stay one
                // token; cNumber then decides its value, -1 when it has none.
                while (m_pos < m_text.size() && (isNameChar(m_text[m_pos]) || m_text[m_pos] == '.'))
                    ++m_pos;
                Token number{Token::Kind::Number, m_text.mid(start, m_pos - start), -1};
                number.number = cNumber(number.text).value_or(-1);
                return number;
            }
            // Besides "->" every punctuator is one character: "<<" comes out as two tokens.
            m_pos += m_text.mid(m_pos, 2) == "->" ? 2 : 1;
            return {Token::Kind::Punctuator, m_text.mid(start, m_pos - start), 0};
        }
    }

private:
    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                m_atLineStart = true;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0') {
                ++m_pos;
            } else if (c == '\\' && m_pos + 1 < m_text.size() && (m_text[m_pos + 1] == '\n' || m_text[m_pos + 1] == '\r')) {
                m_pos += 2;
            } else if (m_text.mid(m_pos, 2) == "//") {
                const qsizetype end = m_text.indexOf('\n', m_pos);
                m_pos = end < 0 ? m_text.size() : end;
            } else if (m_text.mid(m_pos, 2) == "/*") {
                const qsizetype end = m_text.indexOf("*/", m_pos + 2);
                m_pos = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    void skipQuoted(char quote)
    {
        // A backslash steps over the next character, so an escaped quote does not end the literal;
        // a newline ends it even without its closing quote.
        for (++m_pos; m_pos < m_text.size() && m_text[m_pos] != quote && m_text[m_pos] != '\n'; ++m_pos) {
            if (m_text[m_pos] == '\\')
                ++m_pos;
        }
        ++m_pos;
    }

    // The logical line of a directive, splices joined; `#define NAME number` is a constant.
    void directive()
    {
        QByteArray line;
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') {
            // A backslash before a newline joins the next line in with a space, so a #define may
            // span lines.
            if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
                m_pos += 2;
                line += ' ';
                continue;
            }
            line += m_text[m_pos++];
        }
        // `define NAME value`; a macro with parameters has its '(' right after the name.
        const QByteArray words = line.mid(1).trimmed();
        // Dropping the '#' and trimming accepts "# define"; the blank required after "define"
        // keeps out words such as "defined", and once maxNames constants are held every later
        // #define is ignored.
        if (!words.startsWith("define") || words.size() < 7 || (words[6] != ' ' && words[6] != '\t')
            || m_constants.size() >= CDataTypes::maxNames)
            return;
        const QByteArray definition = words.mid(7).trimmed();
        qsizetype nameEnd = 0;
        while (nameEnd < definition.size() && isNameChar(definition[nameEnd]))
            ++nameEnd;
        // "#define F(x)" is a macro and skipped; "#define W 8*4" gives W the tokens 8 * 4 and so
        // 32, and a later "#define H (W+1)" gives 33.
        if (nameEnd == 0 || !isNameStart(definition[0]) || definition.mid(nameEnd, 1) == "(")
            return;
        QHash<QByteArray, qint64> noConstants; // the value's own directives add none
        Lexer valueLexer(definition.mid(nameEnd), noConstants);
        QList<Token> tokens;
        for (Token token = valueLexer.next(); token.kind != Token::Kind::End && tokens.size() <= maxValueTokens;
             token = valueLexer.next())
            tokens << token;
        // A later #define of the same name replaces the value; one whose value is no constant
        // expression leaves any earlier value in place.
        if (const std::optional<qint64> value = ConstantExpression(tokens, m_constants).value())
            m_constants.insert(definition.left(nameEnd), *value);
    }

    // Longer than any constant's value is written: no constant.
    static constexpr qsizetype maxValueTokens = 256;

    const QByteArray m_text;
    QHash<QByteArray, qint64> &m_constants;
    qsizetype m_pos = 0;
    bool m_atLineStart = true;
};

// One shared instance, const so none may change it, stands for void and for every type that is not
// understood.
CTypePointer unknownType()
{
    static const CTypePointer unknown = std::make_shared<const CType>();
    return unknown;
}

CTypePointer integerType(int size, bool isSigned, bool isChar, const QByteArray &name)
{
    auto type = std::make_shared<CType>();
    type->kind = CType::Kind::Integer;
    type->size = size;
    type->isSigned = isSigned;
    type->isChar = isChar;
    type->name = name;
    return type;
}
} // namespace

// Follows declarations at file scope; a function's body, and anything it does not understand up
// to the next ';' at its level, is passed over.
class CDeclarationReader
{
public:
    // The first token is read here, so m_token always holds the current token not yet consumed;
    // everything learned goes straight into the tables of `types`.
    CDeclarationReader(const QByteArray &text, CDataTypes &types) : m_lexer(text, types.m_constants), m_types(types)
    {
        advance();
    }

    // A stray '}' at file scope is stepped over, as declaration() would leave it unconsumed and
    // the loop would never end.
    void run()
    {
        while (m_token.kind != Token::Kind::End) {
            if (m_token.is('}')) // one too many: nothing encloses it
                advance();
            else
                declaration(false, nullptr);
        }
    }

private:
    void advance() { m_token = m_lexer.next(); }

    // One declaration at file scope, or a member declaration inside a struct (into `members`,
    // its running size in `structSize`, -1 once it cannot be laid out).
    void declaration(bool inStruct, std::pair<QList<CMember> *, int *> *structInto)
    {
        bool isTypedef = false;
        const CTypePointer base = specifiers(isTypedef);
        if (!base) {
            skipStatement();
            return;
        }
        if (m_token.is(';')) { // a struct's definition alone
            advance();
            return;
        }
        for (;;) {
            QByteArray name;
            bool isFunction = false;
            const CTypePointer type = declarator(base, name, isFunction);
            // A function's body is skipped whole; a prototype ending in ';' goes on, but neither
            // is recorded, as isFunction keeps define() from running.
            if (isFunction && !inStruct && m_token.is('{')) {
                skipBalanced('{', '}');
                return;
            }
            // The bit width is skipped up to the ',' or ';', and the running size becomes -1 for
            // the rest of the struct.
            if (m_token.is(':')) { // a bit-field: its struct cannot be laid out by bytes
                if (structInto)
                    *structInto->second = -1;
                while (!m_token.is(',') && !m_token.is(';') && m_token.kind != Token::Kind::End)
                    advance();
            }
            if (m_token.is('='))
                skipInitializer();
            if (!name.isEmpty() && !isFunction)
                define(name, type, isTypedef, structInto);
            if (m_token.is(',')) {
                advance();
                continue;
            }
            if (m_token.is(';'))
                advance();
            else
                skipStatement();
            return;
        }
    }

    // Inside a struct the member's offset is the running size, clamped to 0: for "char a; int b;
    // long c;" the offsets are 0, 1 and 3 and the size 7. A member with no positive size, or one
    // passing maxSize, makes the size -1, and it stays -1.
    void define(const QByteArray &name, const CTypePointer &type, bool isTypedef,
                std::pair<QList<CMember> *, int *> *structInto)
    {
        if (structInto) {
            int &size = *structInto->second;
            structInto->first->append({name, std::max(size, 0), type});
            if (size >= 0 && type->size > 0 && size + type->size <= CDataTypes::maxSize)
                size += type->size;
            else
                size = -1;
            return;
        }
        // At file scope a typedef goes to the typedef table and anything else to the variables; an
        // existing name is always replaced, a new one kept only below maxNames.
        QHash<QByteArray, CTypePointer> &names = isTypedef ? m_types.m_typedefs : m_types.m_variables;
        if (names.size() < CDataTypes::maxNames || names.contains(name))
            names.insert(name, type);
    }

    // The declaration's type before its declarators; null when it starts with no type.
    CTypePointer specifiers(bool &isTypedef)
    {
        // The words may come in any order and the flags only add up: "char unsigned" is "unsigned
        // char", and "long long" or "long int" is the 4-byte long.
        bool sawType = false, isUnsigned = false, isSigned = false;
        bool isChar = false, isLong = false, isVoid = false;
        CTypePointer named;
        for (;; advance()) {
            if (m_token.kind != Token::Kind::Name)
                break;
            const QByteArray &word = m_token.text;
            if (word == "typedef") {
                isTypedef = true;
            } else if (word == "static" || word == "extern" || word == "const" || word == "volatile"
                       || word == "register" || word == "auto" || word == "inline" || word.startsWith("__")) {
                // storage, qualifiers, and hucc's own (__zp, __fastcall): no part of the layout
            } else if (word == "unsigned") {
                isUnsigned = sawType = true;
            } else if (word == "signed") {
                isSigned = sawType = true;
            } else if (word == "char") {
                isChar = sawType = true;
            } else if (word == "short" || word == "int") {
                sawType = true;
            } else if (word == "long") {
                isLong = sawType = true;
            } else if (word == "void") {
                isVoid = sawType = true;
            } else if (word == "struct" || word == "union") {
                named = structSpecifier(word == "union");
                sawType = true;
                break; // structSpecifier has moved past it
            } else if (word == "enum") {
                // The optional tag and the body are passed over, and every enum is a signed 2-byte
                // integer.
                advance();
                if (m_token.kind == Token::Kind::Name)
                    advance();
                if (m_token.is('{'))
                    skipBalanced('{', '}');
                named = integerType(2, true, false, "enum");
                sawType = true;
                break;
            } else if (!sawType && m_types.m_typedefs.contains(word)) {
                named = m_types.m_typedefs.value(word);
                sawType = true;
            } else {
                break; // a declarator's name
            }
        }
        // Any struct, enum or typedef type is returned as it is; the integer flags are used only
        // without one.
        if (named)
            return named;
        if (!sawType)
            return nullptr;
        if (isVoid)
            return unknownType();
        // Plain char is unsigned and needs "signed" to be signed; other integers are signed unless
        // "unsigned" is written. "char" gives an unsigned 1-byte "char", "unsigned short" an
        // unsigned 2-byte "unsigned int".
        const bool isSignedType = isChar ? isSigned : !isUnsigned;
        const QByteArray sign = isUnsigned ? "unsigned " : (isSigned && isChar ? "signed " : "");
        if (isChar)
            return integerType(1, isSignedType, true, sign + "char");
        if (isLong)
            return integerType(4, isSignedType, false, sign + "long");
        return integerType(2, isSignedType, false, sign + "int");
    }

    // After `struct`: a tag, a body, or both.
    CTypePointer structSpecifier(bool isUnion)
    {
        // A tag without a body names a struct already read; a tag not yet read gives the unknown
        // type, which a later definition does not change.
        advance();
        QByteArray tag;
        if (m_token.kind == Token::Kind::Name) {
            tag = m_token.text;
            advance();
        }
        if (!m_token.is('{'))
            return tag.isEmpty() ? unknownType() : m_types.m_structs.value(tag, unknownType());
        // Deeper than any real program nests its structs: passed over, so that a hostile text
        // cannot exhaust the stack.
        if (m_structDepth >= maxNesting) {
            skipBalanced('{', '}');
            return unknownType();
        }
        ++m_structDepth;
        advance();
        QList<CMember> members;
        int size = 0;
        int largest = 0;
        while (!m_token.is('}') && m_token.kind != Token::Kind::End) {
            const qsizetype before = members.size();
            std::pair<QList<CMember> *, int *> into{&members, &size};
            declaration(true, &into);
            if (isUnion) {
                // Every member starts at 0; the union is as large as its largest.
                for (qsizetype i = before; i < members.size(); ++i) {
                    members[i].offset = 0;
                    // largest turns -1 for good once a member has no positive size, and that ends
                    // as size 0.
                    largest = members[i].type->size > 0 && largest >= 0 ? std::max(largest, members[i].type->size) : -1;
                }
            }
        }
        if (m_token.is('}'))
            advance();
        --m_structDepth;
        auto type = std::make_shared<CType>();
        type->kind = CType::Kind::Struct;
        type->name = tag;
        type->members = members;
        // A struct that cannot be laid out, size -1, gets size 0 but keeps its members and
        // offsets.
        type->size = std::max(isUnion ? largest : size, 0);
        // Only tagged structs are stored, after their body, replacing an earlier struct of the
        // same tag; new tags stop at maxNames.
        if (!tag.isEmpty() && (m_types.m_structs.size() < CDataTypes::maxNames || m_types.m_structs.contains(tag)))
            m_types.m_structs.insert(tag, type);
        return type;
    }

    // Pointers, the name, then arrays or a parameter list. A function pointer `(*name)(...)` is a
    // pointer to something unknown.
    CTypePointer declarator(const CTypePointer &base, QByteArray &name, bool &isFunction)
    {
        // Each '*' adds a pointer level and qualifiers between them are skipped: "char * const *
        // p" is a pointer to a pointer to char.
        int pointers = 0;
        for (; m_token.is('*') || m_token.isName("const") || m_token.isName("volatile")
               || (m_token.kind == Token::Kind::Name && m_token.text.startsWith("__"));
             advance()) {
            if (m_token.is('*'))
                ++pointers;
        }
        CTypePointer type = base;
        for (int i = 0; i < pointers; ++i)
            type = pointerTo(type);
        // Whatever is inside the brackets and any parameter list after them are skipped, so "int
        // (*f)(int)" and "int (*a)[4]" are both pointers to an unknown type, named f or a.
        if (m_token.is('(')) { // (*name)(parameters)
            advance();
            while (m_token.is('*'))
                advance();
            if (m_token.kind == Token::Kind::Name) {
                name = m_token.text;
                advance();
            }
            while (!m_token.is(')') && m_token.kind != Token::Kind::End)
                advance();
            advance();
            if (m_token.is('('))
                skipBalanced('(', ')');
            return pointerTo(unknownType());
        }
        if (m_token.kind == Token::Kind::Name) {
            name = m_token.text;
            advance();
        }
        // A parameter list after the name makes a function; its type is returned but declaration()
        // records nothing for it.
        if (m_token.is('(')) {
            isFunction = true;
            skipBalanced('(', ')');
            return type;
        }
        // int grid[4][8] is 4 elements of 8: the dimensions apply from the last.
        QList<int> counts;
        // "int grid[4][8]" collects counts 4 and 8, then wraps int in an 8-array of 16 bytes and
        // that in a 4-array of 64.
        while (m_token.is('[')) {
            advance();
            counts << arraySize();
        }
        for (qsizetype i = counts.size() - 1; i >= 0; --i)
            type = arrayOf(type, counts[i]);
        return type;
    }

    // The constant expression of an array's size up to its ']': numbers, #define names, + - * /
    // and parentheses. 0 when it cannot be worked out (or is empty).
    int arraySize()
    {
        QList<Token> tokens;
        int depth = 0;
        // Brackets inside the size are counted so only the matching ']' ends it; a ';' ends it
        // too, when the ']' is missing.
        while (m_token.kind != Token::Kind::End && !(m_token.is(']') && depth == 0) && !m_token.is(';')) {
            depth += m_token.is('[') ? 1 : m_token.is(']') ? -1 : 0;
            tokens << m_token;
            advance();
        }
        if (m_token.is(']'))
            advance();
        const std::optional<qint64> value = ConstantExpression(tokens, m_types.m_constants).value();
        // An empty size, as in "a[]", or a negative or unknown one, gives count 0 and so an array
        // of size 0.
        if (!value || *value <= 0)
            return 0;
        return int(*value);
    }

    static CTypePointer pointerTo(const CTypePointer &target)
    {
        auto type = std::make_shared<CType>();
        type->kind = CType::Kind::Pointer;
        type->size = 2;
        type->target = target;
        return type;
    }

    static CTypePointer arrayOf(const CTypePointer &element, int count)
    {
        auto type = std::make_shared<CType>();
        type->kind = CType::Kind::Array;
        type->target = element;
        type->count = count;
        const qint64 size = qint64(count) * element->size;
        // A count of 0 or a total above maxSize leaves the array with size 0, so any struct
        // holding it cannot be laid out.
        type->size = size > 0 && size <= CDataTypes::maxSize ? int(size) : 0;
        return type;
    }

    // Called with `open` as the current token; depth counts pairs and it returns after the
    // matching `close`, or at the end of the text.
    void skipBalanced(char open, char close)
    {
        int depth = 0;
        for (; m_token.kind != Token::Kind::End; advance()) {
            if (m_token.is(open)) {
                ++depth;
            } else if (m_token.is(close) && --depth <= 0) {
                advance();
                return;
            }
        }
    }

    void skipInitializer()
    {
        int depth = 0;
        // Starts past the '='; brackets and braces are counted together, and the first ',' or ';'
        // outside them is left for declaration(): in "int a[2] = {1, 2}, b;" it stops at the ','
        // before b.
        for (advance(); m_token.kind != Token::Kind::End; advance()) {
            if (m_token.is('{') || m_token.is('('))
                ++depth;
            else if (m_token.is('}') || m_token.is(')'))
                --depth;
            else if (depth <= 0 && (m_token.is(',') || m_token.is(';')))
                return;
        }
    }

    // Up to and past the next ';' at this level, or past a whole { } block (a function body
    // whose head was not understood).
    void skipStatement()
    {
        while (m_token.kind != Token::Kind::End) {
            if (m_token.is(';')) {
                advance();
                return;
            }
            if (m_token.is('}')) // the end of an enclosing struct: the caller's
                return;
            if (m_token.is('{')) {
                skipBalanced('{', '}');
                return;
            }
            advance();
        }
    }

    static constexpr int maxNesting = 32;

    Lexer m_lexer;
    CDataTypes &m_types;
    Token m_token;
    int m_structDepth = 0;
};

// The tables are filled, not cleared, so reading several texts in turn adds to them, and constants
// from one text serve the next.
void CDataTypes::read(const QByteArray &text)
{
    CDeclarationReader(text, *this).run();
}
