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

    void paste() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    // The middle button pastes the selection; a drop brings text too. Both are refused by
    // canInsertFromMimeData, which a drag asks at every move: the note waits for these.
    void mousePressEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;

private:
    // Shows the note when the document cannot hold the characters.
    bool refuses(const QString &characters);
};
