#include "editing/caretonscreen.h"

#include <QResizeEvent>
#include <algorithm>
#include <Qsci/qsciscintilla.h>

CaretOnScreen::CaretOnScreen(QsciScintilla *text) : QObject(text), m_text(text)
{
    text->viewport()->installEventFilter(this);
}

bool CaretOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Resize)
        return QObject::eventFilter(watched, event);
    const auto *resize = static_cast<const QResizeEvent *>(event);
    const long lineHeight = m_text->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL);
    if (lineHeight <= 0 || resize->size().height() >= resize->oldSize().height())
        return false;
    // Only a caret that was on screen is brought back: one scrolled away stays away.
    const long first = m_text->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    const long line = caretLine();
    if (line >= first && line < first + resize->oldSize().height() / lineHeight) {
        // After the text control has taken the new size: only then does it let the view go
        // as far as the line needs near the end of the text.
        QMetaObject::invokeMethod(this, [this, line] { bringBack(line); }, Qt::QueuedConnection);
    }
    return false;
}

long CaretOnScreen::caretLine() const
{
    const long position = m_text->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const long line = m_text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    return m_text->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, line);
}

void CaretOnScreen::bringBack(long line)
{
    if (caretLine() != line)
        return; // the caret moved meanwhile, and the view with it
    // The caret's whole line, with the diagnostic shown under it, when the view can hold both.
    const long docLine = m_text->SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE, line);
    const long lastOfLine = m_text->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, docLine + 1) - 1;
    const long first = m_text->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = std::max(1L, m_text->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    if (lastOfLine >= first + onScreen)
        m_text->setFirstVisibleLine(int(std::min(line, lastOfLine - onScreen + 1)));
}
