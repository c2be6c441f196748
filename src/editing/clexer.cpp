#include "editing/clexer.h"

#include "platform/highlightcolours.h"

namespace {
const char cKeywords[] =
    "auto break case char const continue default do double else enum extern float for goto if "
    "inline int long register restrict return short signed sizeof static struct switch typedef "
    "union unsigned void volatile while _Alignas _Alignof _Atomic _Bool _Complex _Generic "
    "_Imaginary _Noreturn _Static_assert _Thread_local";

// The lexer marks code that the preprocessor leaves out by adding this to the style.
constexpr int inactive = 0x40;
} // namespace

CLexer::CLexer(QObject *parent) : QsciLexerCPP(parent)
{
}

const char *CLexer::language() const
{
    return "C";
}

const char *CLexer::keywords(int set) const
{
    // Set 1 holds the language's keywords; the other sets (C++ names, documentation
    // keywords, global classes) stay empty.
    return set == 1 ? cKeywords : nullptr;
}

void CLexer::setColours(const HighlightColours &colours)
{
    setDefaultColor(colours.text);
    setDefaultPaper(colours.paper);
    setPaper(colours.paper);
    setColor(colours.text);
    for (const int style : {Comment, CommentLine, CommentDoc, CommentLineDoc, CommentDocKeyword,
                            CommentDocKeywordError, PreProcessorComment, PreProcessorCommentLineDoc, TaskMarker})
        setColor(colours.comment, style);
    for (const int style : {DoubleQuotedString, SingleQuotedString, UnclosedString, RawString, EscapeSequence})
        setColor(colours.string, style);
    setColor(colours.keyword, Keyword);
    setColor(colours.preprocessor, PreProcessor);
    setColor(colours.number, Number);
    for (int style = 0; style < inactive; ++style) {
        if (!description(style).isEmpty())
            setColor(colours.inactive, style | inactive);
    }
}
