#pragma once

#include "editing/editorhost.h"
#include "editing/formedit.h"

#include <QWidget>
#include <Qsci/qsciscintilla.h>

// A new editor window of the host holding the bytes, with the keyboard in its text.
inline TFormEdit *editorWith(EditorHost *host, const QByteArray &text)
{
    auto *editor = new TFormEdit(host);
    editor->setTextBytes(text);
    editor->RichEdit1->setFocus();
    return editor;
}

// A named child widget that must be there.
template <typename T> T *child(QWidget *parent, const char *name)
{
    auto *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

inline long selectionStart(QsciScintilla *text)
{
    return text->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
}

inline long selectionEnd(QsciScintilla *text)
{
    return text->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
}

// Selects the bytes [start, end) of the text.
inline void select(QsciScintilla *text, long start, long end)
{
    text->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(start), end);
}
