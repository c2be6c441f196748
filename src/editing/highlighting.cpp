#include "editing/highlighting.h"

#include "editing/asmlexer.h"
#include "editing/clexer.h"
#include "platform/highlightcolours.h"
#include "editing/textfont.h"

#include <Qsci/qsciscintilla.h>

namespace {
QsciLexer *makeLexer(SourceLanguage language, const HighlightColours &colours, QObject *parent)
{
    switch (language) {
    case SourceLanguage::C: {
        auto *lexer = new CLexer(parent);
        lexer->setColours(colours);
        return lexer;
    }
    case SourceLanguage::HuC6280Assembly: {
        auto *lexer = new HuC6280Lexer(parent);
        lexer->setColours(colours);
        return lexer;
    }
    case SourceLanguage::None:
        break;
    }
    return nullptr;
}

void setPlainStyle(QsciScintilla *text, const HighlightColours &colours)
{
    const auto defaultStyle = static_cast<unsigned long>(QsciScintilla::STYLE_DEFAULT);
    setStyleFont(*text, QsciScintilla::STYLE_DEFAULT);
    text->SendScintilla(QsciScintilla::SCI_STYLESETFORE, defaultStyle, colours.text);
    text->SendScintilla(QsciScintilla::SCI_STYLESETBACK, defaultStyle, colours.paper);
    text->SendScintilla(QsciScintilla::SCI_STYLECLEARALL);
}
} // namespace

void setHighlighting(QsciScintilla *text, SourceLanguage language)
{
    const HighlightColours colours = highlightColoursFor(text->palette());
    QsciLexer *lexer = makeLexer(language, colours, text);
    if (lexer) {
        // A lexer brings fonts of its own; the text keeps the editor font in every style.
        const QFont font = editorFont();
        lexer->setDefaultFont(font);
        lexer->setFont(font);
        // Enter keeps the previous line's indentation, nothing cleverer.
        lexer->setAutoIndentStyle(QsciScintilla::AiMaintain);
    }
    QsciLexer *previous = text->lexer();
    text->setLexer(lexer);
    delete previous;
    if (!lexer)
        setPlainStyle(text, colours);
    for (int style = QsciScintilla::STYLE_DEFAULT; style <= QsciScintilla::STYLE_LASTPREDEFINED; ++style)
        setStyleFont(*text, style);

    // A jump far into a big file shows the text at once and colours what comes before it in
    // the background, instead of holding the keyboard while a whole file is coloured.
    text->SendScintilla(QsciScintilla::SCI_SETIDLESTYLING,
                        static_cast<unsigned long>(QsciScintilla::SC_IDLESTYLING_TOVISIBLE));
    text->setCaretForegroundColor(colours.text);
    text->setCaretLineVisible(true);
    text->setCaretLineBackgroundColor(colours.currentLine);
    text->setMarginsBackgroundColor(colours.marginPaper);
    text->setMarginsForegroundColor(colours.marginText);
    text->setBraceMatching(language == SourceLanguage::C ? QsciScintilla::SloppyBraceMatch
                                                        : QsciScintilla::NoBraceMatch);
    text->setMatchedBraceForegroundColor(colours.text);
    text->setMatchedBraceBackgroundColor(colours.braceMatch);
    text->setUnmatchedBraceForegroundColor(colours.braceError);
    text->setUnmatchedBraceBackgroundColor(colours.paper);
}
