/*
 * Replaces the text control's brace highlighting: the constructor drops the control's own update
 * handler and calls mark on changes of the content or the selection. mark asks bracesAtCaret for
 * the brace beside the caret, which isBrace checks, and for its partner, which partnerOf searches
 * for within reach. It then highlights the pair, flags a lone brace as bad, or clears the
 * highlight.
 */
#include "editing/bracematching.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace {
const char braces[] = "()[]{}"; // each opening brace before its closing one

bool opens(char brace)
{
    // Only called with a character from braces, as isBrace checks first; the index's parity gives
    // the direction: '(' at 0 opens, ')' at 1 closes.
    return (std::strchr(braces, brace) - braces) % 2 == 0;
}

char partnerCharacter(char brace)
{
    const long index = std::strchr(braces, brace) - braces;
    // An opening brace's partner follows it and a closing brace's precedes it: '[' at 2 gives ']'
    // at 3, '}' at 5 gives '{' at 4.
    return braces[opens(brace) ? index + 1 : index - 1];
}
} // namespace

BraceMatching::BraceMatching(QsciScintilla *text) : QObject(text), m_text(text)
{
    // The text control's own handler of the signal goes, whatever it is called: every
    // connection of the signal to the control itself.
    QObject::disconnect(text, &QsciScintillaBase::SCN_UPDATEUI, text, nullptr);
    // Only changes of the text or of the caret and selection call for new marks; updates from
    // scrolling alone are skipped.
    connect(text, &QsciScintilla::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (QsciScintilla::SC_UPDATE_CONTENT | QsciScintilla::SC_UPDATE_SELECTION))
            mark();
    });
}

bool BraceMatching::isBrace(long position) const
{
    // Positions outside the text, such as caret - 1 with the caret at 0, hold no brace.
    if (position < 0 || position >= m_text->SendScintilla(QsciScintilla::SCI_GETLENGTH))
        return false;
    const auto at = static_cast<unsigned long>(position);
    const char character = char(m_text->SendScintilla(QsciScintilla::SCI_GETCHARAT, at));
    // strchr would match the terminating NUL of braces, so a NUL in the text is ruled out first.
    if (character == '\0' || !std::strchr(braces, character))
        return false;
    // With a lexer, only braces of its brace style count: not those in comments or strings.
    const QsciLexer *lexer = m_text->lexer();
    // A negative brace style means the lexer has none, and then every brace character counts.
    return !lexer || lexer->braceStyle() < 0
        || m_text->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, at) == lexer->braceStyle();
}

// As Scintilla's own search: only braces of the same kind and the same style count, and text
// not yet coloured counts whatever its style.
long BraceMatching::partnerOf(long brace) const
{
    const long length = m_text->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const char character = char(m_text->SendScintilla(QsciScintilla::SCI_GETCHARAT, static_cast<unsigned long>(brace)));
    const char partner = partnerCharacter(character);
    const long step = opens(character) ? 1 : -1;
    // The window runs reach characters past the brace in the search direction, clipped to the
    // text: a closing brace at 250000 is searched back to 150000, and to is 250001.
    const long from = step > 0 ? brace : std::max(0L, brace - reach);
    const long to = step > 0 ? std::min(length, brace + 1 + reach) : brace + 1;
    // The two extra bytes take the pair of NULs that SCI_GETSTYLEDTEXT ends its text with.
    QByteArray styled(2 * (to - from) + 2, '\0'); // character and style of each position
    m_text->SendScintilla(QsciScintilla::SCI_GETSTYLEDTEXT, from, to, styled.data());
    const auto characterAt = [&](long position) { return styled.at(2 * (position - from)); };
    const auto styleAt = [&](long position) { return styled.at(2 * (position - from) + 1); };
    const long styledEnd = m_text->SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
    long depth = 0;
    // The brace itself adds 1, each further brace of its kind adds one and each partner takes one
    // off; the first return to 0 is the match. In "(a(b))" from 0, depth goes 1, 2, 1, 0 at
    // position 5.
    for (long position = brace; position >= from && position < to; position += step) {
        const char at = characterAt(position);
        if ((at != character && at != partner) || (position < styledEnd && styleAt(position) != styleAt(brace)))
            continue;
        depth += at == character ? 1 : -1;
        if (depth == 0)
            return position;
    }
    // A partner is reported missing only when the window reached the end of the text (or its
    // start, going back); otherwise it may lie beyond reach.
    const bool searchedToTheEnd = step > 0 ? to == length : from == 0;
    return searchedToTheEnd ? unmatched : outOfReach;
}

BraceMatching::Braces BraceMatching::bracesAtCaret() const
{
    const QsciScintilla::BraceMatch mode = m_text->braceMatching();
    // With matching off, the default Braces mean no brace.
    if (mode == QsciScintilla::NoBraceMatch)
        return {};
    const long caret = m_text->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    Braces found;
    if (isBrace(caret - 1))
        found.brace = caret - 1;
    else if (mode == QsciScintilla::SloppyBraceMatch && isBrace(caret))
        found.brace = caret;
    if (found.brace >= 0)
        found.partner = partnerOf(found.brace);
    return found;
}

void BraceMatching::mark()
{
    const Braces found = bracesAtCaret();
    // A brace with no partner anywhere is marked bad; one whose partner is out of reach gets no
    // mark at all, as if there were no brace, and -1 for both clears the highlight.
    if (found.brace >= 0 && found.partner == unmatched) {
        m_text->SendScintilla(QsciScintilla::SCI_BRACEBADLIGHT, static_cast<unsigned long>(found.brace));
    } else if (found.brace >= 0 && found.partner >= 0) {
        m_text->SendScintilla(QsciScintilla::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(found.brace), found.partner);
    } else {
        m_text->SendScintilla(QsciScintilla::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(-1), -1L);
    }
}
