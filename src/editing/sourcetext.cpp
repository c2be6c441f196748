#include "editing/sourcetext.h"

#include "editing/textplaces.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

bool documentCanHold(const QsciScintilla *text, const QString &characters)
{
    return text->isUtf8()
        || std::all_of(characters.begin(), characters.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

QString cannotHoldNote(const QString &characters)
{
    const auto first = std::find_if(characters.begin(), characters.end(), [](QChar c) { return c.unicode() > 0xff; });
    // A character beyond the first 65,536 comes as two halves: both make it.
    const QString shown = first != characters.end() && first->isHighSurrogate() && first + 1 != characters.end()
        ? QString(first, 2)
        : QString(first, first != characters.end() ? 1 : 0);
    return QStringLiteral("This file is kept in Latin-1 (it is not UTF-8), which has no \u201c%1\u201d: "
                          "nothing was put in.")
        .arg(shown);
}

SourceText::SourceText(QWidget *parent) : QsciScintilla(parent)
{
}

void SourceText::keyPressEvent(QKeyEvent *event)
{
    if (refused(event->text())) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void SourceText::inputMethodEvent(QInputMethodEvent *event)
{
    if (refused(event->commitString())) {
        event->accept();
        return;
    }
    QsciScintilla::inputMethodEvent(event);
}

bool SourceText::canInsertFromMimeData(const QMimeData *source) const
{
    if (source->hasText() && !documentCanHold(this, source->text())) {
        showNoteAtCaret(const_cast<SourceText *>(this), cannotHoldNote(source->text()));
        return false;
    }
    return QsciScintilla::canInsertFromMimeData(source);
}

bool SourceText::refused(const QString &characters)
{
    if (documentCanHold(this, characters))
        return false;
    showNoteAtCaret(this, cannotHoldNote(characters));
    return true;
}
