/*
 * Parses a watch expression into an address watch or a name followed by steps. Reader walks the
 * UTF-8 bytes once with a single position: read chooses by the start, "zp:" for a zero-page
 * address, "$" or "0x" for a CPU address, anything else for a name followed by [index], .member
 * and ->member steps. Each reader moves the position past what it took; fail discards everything
 * gathered so far and returns an expression holding only the error.
 */
#include "core/watchexpression.h"

#include <limits>
#include <optional>

namespace {
// Reads a watch expression from left to right; each reader leaves the position after what it
// took, or sets the error.
class Reader
{
public:
    // Positions count bytes of the UTF-8 text.
    explicit Reader(const QByteArray &text) : m_text(text) {}

    WatchExpression read()
    {
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("an empty expression"));
        // Compared lower-cased, so "ZP:" and "Zp:" work too; the address after it may go up to $FF
        // only.
        if (m_text.mid(m_pos, 3).toLower() == "zp:") {
            m_pos += 3;
            skipBlanks();
            m_expression.zeroPage = true;
            return readAddress(0xFF);
        }
        if (peek() == '$' || m_text.mid(m_pos, 2).toLower() == "0x")
            return readAddress(0xFFFF);
        return readName();
    }

private:
    // "$2000:4" gives address 0x2000 of size 4; "zp:$100" fails because 0x100 is past 0xFF.
    WatchExpression readAddress(quint32 highest)
    {
        m_expression.kind = WatchExpression::Kind::Address;
        m_pos += peek() == '$' ? 1 : 2;
        const qsizetype digits = m_pos;
        const std::optional<quint64> address = number(16);
        // No digit was taken when the position has not moved.
        if (m_pos == digits)
            return fail(QStringLiteral("no hex digits after the $"));
        // Also reached when number found more than 32 bits; the digits are quoted as typed,
        // upper-cased: "$1ffff" gives "$1FFFF is past the end of the CPU's 64 KB".
        if (!address || *address > highest)
            return fail(QStringLiteral("$%1 is past the end of %2")
                            .arg(QString::fromLatin1(m_text.mid(digits, m_pos - digits)).toUpper(),
                                 m_expression.zeroPage ? QStringLiteral("the zero page")
                                                       : QStringLiteral("the CPU's 64 KB")));
        m_expression.address = quint32(*address);
        skipBlanks();
        if (peek() == ':') {
            ++m_pos;
            skipBlanks();
            // The size is decimal only.
            const std::optional<quint64> size = number(10);
            if (!size || *size < 1 || *size > quint64(WatchExpression::maxAddressSize))
                return fail(QStringLiteral("a size from 1 to %1 after the ':'").arg(WatchExpression::maxAddressSize));
            m_expression.size = int(*size);
        }
        return finish();
    }

    // "p->pos.x[2]" gives the name p and the steps PointedMember pos, Member x, Element 2.
    WatchExpression readName()
    {
        m_expression.kind = WatchExpression::Kind::Name;
        m_expression.name = identifier(true);
        if (m_expression.name.isEmpty())
            return fail(QStringLiteral("no name, nor an address starting with $"));
        // Blanks may stand between steps, and each step must be complete before the text ends.
        for (skipBlanks(); !atEnd(); skipBlanks()) {
            WatchStep step;
            if (peek() == '[') {
                ++m_pos;
                skipBlanks();
                // An index is decimal, or hex after $ or 0x: "[$10]" and "[0x10]" are both 16.
                const bool hex = m_text.mid(m_pos, 2).toLower() == "0x" || peek() == '$';
                if (hex)
                    m_pos += peek() == '$' ? 1 : 2;
                const std::optional<quint64> index = number(hex ? 16 : 10);
                skipBlanks();
                // "[]" fails as well, since number gives nothing when there are no digits.
                if (!index || peek() != ']')
                    return fail(QStringLiteral("an index is a number in [ ]"));
                ++m_pos;
                step.kind = WatchStep::Kind::Element;
                step.index = qint64(*index);
            } else if (peek() == '.' || m_text.mid(m_pos, 2) == "->") {
                step.kind = peek() == '.' ? WatchStep::Kind::Member : WatchStep::Kind::PointedMember;
                m_pos += step.kind == WatchStep::Kind::Member ? 1 : 2;
                skipBlanks();
                step.member = identifier(false);
                if (step.member.isEmpty())
                    return fail(QStringLiteral("a member's name after %1")
                                    .arg(step.kind == WatchStep::Kind::Member ? QStringLiteral(".")
                                                                              : QStringLiteral("->")));
            } else {
                // "a+1", for instance, fails on the '+'.
                return fail(QStringLiteral("'%1' where [, . or -> may follow").arg(QChar::fromLatin1(peek())));
            }
            m_expression.steps << step;
        }
        // The loop runs to the end of the text, so nothing is left for finish to check.
        return m_expression;
    }

    WatchExpression finish()
    {
        skipBlanks();
        if (!atEnd())
            return fail(QStringLiteral("'%1' after the expression").arg(QString::fromUtf8(m_text.mid(m_pos))));
        return m_expression;
    }

    WatchExpression fail(const QString &error)
    {
        // A fresh expression, so a kind or name set before the error is not returned with it.
        WatchExpression failed;
        failed.error = error;
        return failed;
    }

    // A C name; a label of the assembler may also hold dots after its first character
    // (`_set_font_pal.1`), but a member's name may not.
    QByteArray identifier(bool label)
    {
        const qsizetype start = m_pos;
        const auto nameChar = [](char c, bool first) {
            return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
        };
        if (atEnd() || !nameChar(peek(), true))
            return {};
        ++m_pos;
        // A dot is taken only in a label and only before a digit: "_set_font_pal.1" stays whole,
        // while in "s.x" the dot starts a Member step.
        while (!atEnd() && (nameChar(peek(), false) || (label && peek() == '.' && isLabelDot())))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // In a label, a dot followed by a digit goes on with a local label's number; a member's name
    // never starts with a digit.
    bool isLabelDot() const
    {
        // A dot at the very end is followed by nothing and is not taken.
        const char after = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
        return after >= '0' && after <= '9';
    }

    // Digits of the base, all of them taken; none when there are none or more than 32 bits hold.
    std::optional<quint64> number(int base)
    {
        quint64 value = 0;
        bool tooLarge = false;
        const qsizetype start = m_pos;
        for (; !atEnd(); ++m_pos) {
            // Setting bit 0x20 lower-cases the letters, so 'A' to 'F' read as 'a' to 'f'.
            const char c = char(peek() | 0x20);
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            if (digit < 0 || digit >= base)
                break;
            value = value * quint64(base) + quint64(digit);
            // Past 32 bits the value is reset at every digit, so it never overflows 64 bits while
            // the remaining digits are still taken: "$100000000" passes the limit at its ninth
            // digit and gives nothing.
            tooLarge = tooLarge || value > std::numeric_limits<quint32>::max();
            if (tooLarge)
                value = 0;
        }
        if (m_pos == start || tooLarge)
            return std::nullopt;
        return value;
    }

    void skipBlanks()
    {
        // Only spaces and tabs are blanks.
        while (!atEnd() && (peek() == ' ' || peek() == '\t'))
            ++m_pos;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    const QByteArray m_text;
    qsizetype m_pos = 0;
    WatchExpression m_expression;
};
} // namespace

WatchExpression parseWatchExpression(const QString &text)
{
    return Reader(text.toUtf8()).read();
}
