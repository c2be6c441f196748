/*
 * Styles HuC6280 assembly for a QScintilla text control. styleText widens the requested range back
 * to the start of its first line, hands the raw bytes of that range to styleAssembly, and writes
 * the resulting style bytes back in one call. description names each AsmStyle for the control's
 * settings, and setColours maps the shared highlight colours onto those styles.
 */
#include "editing/asmlexer.h"

#include "core/asmsyntax.h"
#include "platform/highlightcolours.h"

#include <Qsci/qsciscintilla.h>

HuC6280Lexer::HuC6280Lexer(QObject *parent) : QsciLexerCustom(parent)
{
}

const char *HuC6280Lexer::language() const
{
    return "HuC6280 assembly";
}

QString HuC6280Lexer::description(int style) const
{
    switch (style) {
    case AsmStyle::Default: return QStringLiteral("Default");
    case AsmStyle::Comment: return QStringLiteral("Comment");
    case AsmStyle::Instruction: return QStringLiteral("Instruction");
    case AsmStyle::Directive: return QStringLiteral("Directive");
    case AsmStyle::Label: return QStringLiteral("Label");
    case AsmStyle::LocalLabel: return QStringLiteral("Local label");
    case AsmStyle::Number: return QStringLiteral("Number");
    case AsmStyle::Immediate: return QStringLiteral("Immediate");
    case AsmStyle::String: return QStringLiteral("String");
    case AsmStyle::Operator: return QStringLiteral("Operator");
    }
    // A style number the lexer does not use gets an empty name.
    return QString();
}

void HuC6280Lexer::styleText(int start, int end)
{
    QsciScintilla *text = editor();
    // Nothing is styled without an attached control or for an empty or reversed range.
    if (!text || end <= start)
        return;
    // Lines are styled whole, from their start.
    const long line = text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    // A start in mid-line, say position 57 on a line beginning at 40, becomes 40, and length grows
    // by 17, so the styler always sees a line from its first byte.
    start = int(text->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    const int length = end - start;
    // The range pointer moves the document's gap only when the range straddles it; the
    // whole-text pointer would move it every time.
    const auto *bytes = reinterpret_cast<const char *>(text->SendScintilla(
        QsciScintilla::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(length)));
    // Every byte starts as Default, so any byte the styler leaves alone stays plain text.
    QByteArray styles(length, char(AsmStyle::Default));
    styleAssembly(bytes, length, reinterpret_cast<unsigned char *>(styles.data()));
    // startStyling fixes where SCI_SETSTYLINGEX begins: the styles then cover length bytes from
    // the line start, one byte per character.
    startStyling(start);
    text->SendScintilla(QsciScintilla::SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles.constData());
}

void HuC6280Lexer::setColours(const HighlightColours &colours)
{
    setDefaultColor(colours.text);
    setDefaultPaper(colours.paper);
    setPaper(colours.paper);
    // With no style given, this sets the colour of every style, so it must come before the
    // per-style colours that override it; Default and Operator keep the text colour.
    setColor(colours.text);
    setColor(colours.comment, AsmStyle::Comment);
    setColor(colours.keyword, AsmStyle::Instruction);
    setColor(colours.preprocessor, AsmStyle::Directive);
    setColor(colours.label, AsmStyle::Label);
    setColor(colours.label, AsmStyle::LocalLabel);
    setColor(colours.number, AsmStyle::Number);
    setColor(colours.immediate, AsmStyle::Immediate);
    setColor(colours.string, AsmStyle::String);
}
