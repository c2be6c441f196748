#pragma once

#include <Qsci/qsciscintilla.h>

// Whether the text control's document can hold the text as it is. A document whose file is not
// UTF-8 is kept in Latin-1, which has only the first 256 characters.
bool documentCanHold(const QsciScintilla *text, const QString &characters);

// What the user is told when text is refused: the first character the document cannot hold.
QString cannotHoldNote(const QString &characters);

// The editor's text control. Typing, pasting or dropping a character that its document cannot
// hold is refused with a note at the caret: the control itself would put a '?' in its place,
// and the file would get it at the next save.
class SourceText : public QsciScintilla
{
public:
    explicit SourceText(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    // Paste, the middle button's paste of the selection and a drop all ask this first.
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    bool refused(const QString &characters);
};
