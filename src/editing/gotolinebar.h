#pragma once

#include "editing/editorbar.h"

class QLabel;
class QLineEdit;

// Go to line, in a bar under the text: Enter moves the caret to the typed line and closes
// the bar; a text that is no line number is refused with a note.
class GoToLineBar : public EditorBar
{
    Q_OBJECT

public:
    GoToLineBar(QsciScintilla *text, QWidget *parent);

    // Shows the bar with an empty field that has the focus.
    void open();
    // Goes to the typed line; false, and the bar stays, when the text is no line number.
    bool go();

    QString note() const;

private:
    QLineEdit *m_lineField;
    QLabel *m_note;
};
