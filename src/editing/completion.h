#pragma once

#include "core/sourcelanguage.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <functional>

class QsciScintilla;

// Typing this many letters of a name brings the completion list up by itself.
constexpr int lettersBeforeCompletion = 3;

// How many words the list holds at most: a large document defines hundreds of thousands.
constexpr int mostCompletions = 2000;

// Whether the list comes up by itself for the name typed so far: enough letters, not counting
// a local label's '.' or '@'.
bool completesWhileTyping(const QByteArray &typed);

// Shows the text control's completion list of words for the typedLength bytes before the
// caret; Enter or Tab puts the chosen one in their place. With chooseSingle a single word goes
// in at once. False, and nothing shows, without words.
bool showCompletionList(QsciScintilla *text, const QVector<QByteArray> &words, int typedLength, bool chooseSingle);

// Leaves Enter and Tab to the text when the open list's chosen word is the very word already
// typed: choosing it would change nothing, and the key would be lost. In assembler, where every
// mnemonic and directive is in the list, "rts" or ".proc" then Enter used to give no new line.
class TypedWordKeys : public QObject
{
public:
    // The language tells where a name begins: "p.count" ends with the name "count" in C.
    TypedWordKeys(QsciScintilla *text, std::function<SourceLanguage()> language);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool choiceIsTyped() const;

    QsciScintilla *m_text;
    std::function<SourceLanguage()> m_language;
};
