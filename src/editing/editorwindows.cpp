#include "editing/editorwindows.h"

#include "core/pathnames.h"
#include "editing/formedit.h"
#include "editing/textplaces.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
// The area places a new window where it overlaps the others least, even partly outside the room
// it shows; the window is moved back in, as far as its size lets it.
void keepInside(QMdiSubWindow *window, const QRect &room)
{
    const QRect frame = window->geometry();
    const int x = std::max(0, std::min(frame.x(), room.right() + 1 - frame.width()));
    const int y = std::max(0, std::min(frame.y(), room.bottom() + 1 - frame.height()));
    window->move(x, y);
}

// The main window binds Ctrl+F4 and Ctrl+F6 itself, on every platform. The child window's own
// binding of them, which some platforms give its system menu, would make the keys ambiguous,
// and an ambiguous key does nothing.
void leaveMdiKeysToMainWindow(QMdiSubWindow *window)
{
    const QKeySequence mdiKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_F6)};
    for (QAction *action : window->systemMenu()->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        for (const QKeySequence &key : mdiKeys)
            keys.removeAll(key);
        action->setShortcuts(keys);
    }
}
} // namespace

EditorWindows::EditorWindows(QMdiArea *area, QObject *parent) : QObject(parent), m_area(area) {}

TFormEdit *EditorWindows::active() const
{
    QMdiSubWindow *window = m_area->currentSubWindow();
    return window ? qobject_cast<TFormEdit *>(window->widget()) : nullptr;
}

QList<TFormEdit *> EditorWindows::all() const
{
    QList<TFormEdit *> editors;
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        if (auto *editor = qobject_cast<TFormEdit *>(window->widget()))
            editors << editor;
    }
    return editors;
}

TFormEdit *EditorWindows::find(const QString &fileName) const
{
    for (TFormEdit *editor : all()) {
        if (!editor->Untitled() && sameFile(editor->Caption(), fileName))
            return editor;
    }
    return nullptr;
}

QList<TFormEdit *> EditorWindows::changedIn(const QString &folder) const
{
    QList<TFormEdit *> changed;
    for (TFormEdit *editor : all()) {
        if (!editor->Untitled() && editor->hasRealChanges() && isInsideFolder(folder, editor->Caption()))
            changed << editor;
    }
    return changed;
}

TFormEdit *EditorWindows::showFile(const QString &fileName, int line, int column)
{
    TFormEdit *editor = find(fileName);
    if (editor)
        editor->bringForward();
    else
        editor = m_openFile(fileName);
    if (line > 0)
        showLine(editor->RichEdit1, line - 1, std::max(column - 1, 0));
    editor->RichEdit1->setFocus();
    return editor;
}

QMdiSubWindow *EditorWindows::add(TFormEdit *editor)
{
    QMdiSubWindow *window = m_area->addSubWindow(editor);
    // Closing destroys the window; an MDI child is never just hidden or minimised.
    window->setAttribute(Qt::WA_DeleteOnClose);
    leaveMdiKeysToMainWindow(window);
    const QSize room = m_area->viewport()->size();
    if (room.width() > 100 && room.height() > 100)
        window->resize(room * 3 / 4);
    window->show();
    keepInside(window, m_area->viewport()->rect());
    m_area->setActiveSubWindow(window);
    connect(editor, &TFormEdit::fileChanged, this, [this, editor] { emit fileChanged(editor); });
    connect(editor, &TFormEdit::saved, this, [this, editor] { emit saved(editor); });
    emit added(editor);
    return window;
}
