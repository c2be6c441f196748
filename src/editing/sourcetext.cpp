/*
 * Keeps characters that a Latin-1 document cannot hold out of the text control, on each path that
 * text comes in by: paste, keys, input methods, middle-button paste and drops. Each of these paths
 * checks the text with documentCanHold through refuses, which also shows the note at the caret.
 * canInsertFromMimeData only answers no, because a drag asks it at every move.
 */
#include "editing/sourcetext.h"

#include "editing/textplaces.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace {
bool fitsLatin1(QChar c)
{
    // Latin-1 holds the first 256 code points, so a UTF-16 unit up to 0xff fits, and a surrogate
    // half never does.
    return c.unicode() <= 0xff;
}
} // namespace

bool documentCanHold(const QsciScintilla *text, const QString &characters)
{
    return text->isUtf8() || std::all_of(characters.begin(), characters.end(), fitsLatin1);
}

QString cannotHoldNote(const QString &characters)
{
    const auto first = std::find_if_not(characters.begin(), characters.end(), fitsLatin1);
    // A character beyond the first 65,536 comes as two halves: both make it.
    const qsizetype length = first == characters.end() ? 0 : first->isHighSurrogate() && first + 1 != characters.end() ? 2 : 1;
    return QStringLiteral("This file is kept in Latin-1 (it is not UTF-8), which has no \u201c%1\u201d: "
                          "it was not put in.")
        .arg(QString(first, length));
}

SourceText::SourceText(QWidget *parent) : QsciScintilla(parent)
{
}

void SourceText::paste()
{
    if (!refuses(QApplication::clipboard()->text()))
        QsciScintilla::paste();
}

void SourceText::keyPressEvent(QKeyEvent *event)
{
    // The text control's own paste keys (Shift+Insert) go around paste().
    if (event->matches(QKeySequence::Paste) && refuses(QApplication::clipboard()->text())) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (!refuses(typed)) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    // Keys typed fast come as one event: what the document can hold still goes in.
    QString held;
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(held), fitsLatin1);
    if (!held.isEmpty()) {
        QKeyEvent rest(event->type(), Qt::Key_unknown, event->modifiers(), held);
        QsciScintilla::keyPressEvent(&rest);
    }
    event->accept();
}

void SourceText::inputMethodEvent(QInputMethodEvent *event)
{
    if (!refuses(event->commitString())) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    // Still takes away the text being composed, which the control shows in the document.
    QInputMethodEvent nothing;
    QsciScintilla::inputMethodEvent(&nothing);
    event->accept();
}

void SourceText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection())
        refuses(QApplication::clipboard()->text(QClipboard::Selection));
    QsciScintilla::mousePressEvent(event);
}

void SourceText::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasText())
        refuses(event->mimeData()->text());
    QsciScintilla::dropEvent(event);
}

bool SourceText::canInsertFromMimeData(const QMimeData *source) const
{
    if (source->hasText() && !documentCanHold(this, source->text()))
        return false;
    return QsciScintilla::canInsertFromMimeData(source);
}

bool SourceText::refuses(const QString &characters)
{
    if (documentCanHold(this, characters))
        return false;
    showNoteAtCaret(this, cannotHoldNote(characters));
    return true;
}
