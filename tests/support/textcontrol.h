#pragma once

#include "editing/formedit.h"
#include "shell/form1.h"

#include <QWidget>
#include <Qsci/qsciscintilla.h>

// A new editor window of the main window holding the bytes, with the keyboard in its text.
inline TFormEdit *editorWith(TForm1 *window, const QByteArray &text)
{
    auto *editor = new TFormEdit(window);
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
