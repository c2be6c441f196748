// The main window's search commands: each works in the active editor window, if any.
#include "editing/findbar.h"
#include "editing/formedit.h"
#include "editing/gotolinebar.h"
#include "shell/form1.h"

void TForm1::Find1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->findBar()->open(false);
}

void TForm1::Replace1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->findBar()->open(true);
}

void TForm1::Gotoline1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        editor->goToLineBar()->open();
}
