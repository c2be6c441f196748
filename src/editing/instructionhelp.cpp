/*
 * Shows assembler help in tool tips. helpOnWord looks up the word's help text. showHelpAtCaret
 * shows a short note when there is no word or no help. showHelpAtPointer shows nothing in either
 * case.
 */
#include "editing/instructionhelp.h"

#include "core/asmhelp.h"
#include "editing/textplaces.h"

#include <QToolTip>
#include <Qsci/qsciscintilla.h>

QString helpOnWord(const QByteArray &word)
{
    return asmHelpText(QString::fromLatin1(word), HelpFormat::RichText);
}

void showHelpAtCaret(QsciScintilla *text, SourceLanguage language)
{
    // The word at the caret is resolved with the document's language, which decides what counts as
    // part of a word.
    const long caret = caretPosition(text);
    const TextWord word = wordAtPosition(text, caret, language);
    if (word.name.isEmpty()) {
        showNoteAtCaret(text, QStringLiteral("No word at the caret"));
        return;
    }
    const QString help = helpOnWord(word.name);
    if (help.isEmpty()) {
        showNoteAtCaret(text, QStringLiteral("No help on %1").arg(QString::fromUtf8(word.name)));
        return;
    }
    QToolTip::showText(screenPointBelow(text, caret), help, text->viewport());
}

void showHelpAtPointer(QsciScintilla *text, SourceLanguage language, long position, const QPoint &point)
{
    // A negative position names no character of the text and is ignored.
    if (position < 0)
        return;
    const TextWord word = wordAtPosition(text, position, language);
    // The pointer must rest on the word itself, not just after it.
    if (word.name.isEmpty() || position >= word.end)
        return;
    const QString help = helpOnWord(word.name);
    if (!help.isEmpty())
        QToolTip::showText(text->viewport()->mapToGlobal(point), help, text->viewport());
}
