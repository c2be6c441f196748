/*
 * Drives the text control's completion list. completesWhileTyping decides when typing alone opens
 * the list, and showCompletionList sets the list's options and shows the words. TypedWordKeys
 * watches key presses on the control, so that Enter or Tab goes to the text when the list's choice
 * is already the typed word. choiceIsTyped finds that word with wordAtPosition for the current
 * language and compares it with the choice.
 */
#include "editing/completion.h"

#include "editing/textplaces.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

bool completesWhileTyping(const QByteArray &typed)
{
    const bool prefixed = typed.startsWith('.') || typed.startsWith('@');
    // A leading marker is not counted: with 3 letters needed, ".ab" is too short and ".abc" is
    // enough.
    return typed.size() - (prefixed ? 1 : 0) >= lettersBeforeCompletion;
}

bool showCompletionList(QsciScintilla *text, const QVector<QByteArray> &words, int typedLength, bool chooseSingle)
{
    if (words.isEmpty())
        return false;
    // Scintilla takes the words as one string, joined by the separator set below.
    QByteArray list;
    for (const QByteArray &word : words) {
        if (!list.isEmpty())
            list += ' ';
        list += word;
    }
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(' '));
    // Matching ignores letter case, and Scintilla sorts the list itself, so the words may come in
    // any order.
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1UL);
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                        static_cast<unsigned long>(QsciScintilla::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER,
                        static_cast<unsigned long>(QsciScintilla::SC_ORDER_PERFORMSORT));
    // The list closes by itself once no word matches what is typed.
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETAUTOHIDE, 1UL);
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETCHOOSESINGLE, chooseSingle ? 1UL : 0UL);
    // typedLength tells Scintilla how many bytes before the caret the chosen word replaces.
    text->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, static_cast<unsigned long>(typedLength), list.constData());
    return true;
}

TypedWordKeys::TypedWordKeys(QsciScintilla *text, std::function<SourceLanguage()> language)
    : QObject(text), m_text(text), m_language(std::move(language))
{
    text->installEventFilter(this);
}

bool TypedWordKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool endsWord = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
        // Keypad Enter carries KeypadModifier, which is ignored; any other modifier leaves the key
        // to the list.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // The list is cancelled before the event goes on, and the event is never swallowed, so the
        // control then takes the key as a plain Enter or Tab.
        if (endsWord && plain && m_text->SendScintilla(QsciScintilla::SCI_AUTOCACTIVE) && choiceIsTyped())
            m_text->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
    }
    return QObject::eventFilter(watched, event);
}

// Whether the word that ends at the caret is the list's chosen one, in any letter case.
bool TypedWordKeys::choiceIsTyped() const
{
    // With a null buffer Scintilla gives only the length of the chosen text.
    const long length = m_text->SendScintilla(QsciScintilla::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<char *>(nullptr));
    const long caret = caretPosition(m_text);
    const TextWord typed = wordAtPosition(m_text, caret, m_language());
    // The typed word must end at the caret and be exactly as long as the choice, so a longer word
    // that merely starts with the choice does not count.
    if (length <= 0 || typed.end != caret || caret - typed.start != length)
        return false;
    QByteArray choice(length + 1, '\0'); // Scintilla ends the text with a NUL
    m_text->SendScintilla(QsciScintilla::SCI_AUTOCGETCURRENTTEXT, 0UL, choice.data());
    choice.chop(1);
    return typed.name.compare(choice, Qt::CaseInsensitive) == 0;
}
