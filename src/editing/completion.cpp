#include "editing/completion.h"

#include <Qsci/qsciscintilla.h>

bool completesWhileTyping(const QByteArray &typed)
{
    const bool prefixed = typed.startsWith('.') || typed.startsWith('@');
    return typed.size() - (prefixed ? 1 : 0) >= lettersBeforeCompletion;
}

bool showCompletionList(QsciScintilla *text, const QVector<QByteArray> &words, int typedLength, bool chooseSingle)
{
    if (words.isEmpty())
        return false;
    QByteArray list;
    for (const QByteArray &word : words) {
        if (!list.isEmpty())
            list += ' ';
        list += word;
    }
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(' '));
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, 1UL);
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                        static_cast<unsigned long>(QsciScintilla::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETORDER,
                        static_cast<unsigned long>(QsciScintilla::SC_ORDER_PERFORMSORT));
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETAUTOHIDE, 1UL);
    text->SendScintilla(QsciScintilla::SCI_AUTOCSETCHOOSESINGLE, chooseSingle ? 1UL : 0UL);
    text->SendScintilla(QsciScintilla::SCI_AUTOCSHOW, static_cast<unsigned long>(typedLength), list.constData());
    return true;
}
