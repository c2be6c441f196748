#pragma once

#include <QObject>

class QsciScintilla;

// Keeps the caret's line on screen when the text control grows shorter. A window opened at a
// line (F8, a click in the ROM map, a stop in the debugger) is scrolled there before it has its
// final size, and the horizontal scroll bar, which comes with the first long line drawn, takes
// another line: the line the user was sent to ended up just below the view.
class CaretOnScreen : public QObject
{
public:
    explicit CaretOnScreen(QsciScintilla *text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    long caretLine() const;
    void bringBack(long line);

    QsciScintilla *m_text;
};
