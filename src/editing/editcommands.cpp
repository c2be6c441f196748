// The Edit menu: clipboard operations on the active editor's text. The key releases of their
// shortcuts mark the document modified; the commands themselves leave that flag alone.
#include "editing/formedit.h"
#include "shell/form1.h"

#include <Qsci/qsciscintilla.h>

void TForm1::Cut1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->cut();
}

void TForm1::Copy1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->copy();
}

void TForm1::Paste1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->paste();
}

void TForm1::Clear1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->RichEdit1->removeSelectedText();
}
