#pragma once

#include <QWidget>

class QsciScintilla;
class QToolButton;

// A bar under the text of an editor window (find, go to line): it works on the text, closes
// with Esc or its close button, and then gives the focus back to the text. Keys typed in a
// bar are not typed in the text, so they leave the window's Modified flag alone.
class EditorBar : public QWidget
{
    Q_OBJECT

public:
    EditorBar(QsciScintilla *text, QWidget *parent);

    void closeBar();

protected:
    QsciScintilla *text() const { return m_text; }
    QToolButton *makeCloseButton(const QString &accessibleName);

private:
    QsciScintilla *m_text;
};
