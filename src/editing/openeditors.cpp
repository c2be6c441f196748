/*
 * Finds the editor windows of an MDI area by the file they hold: one window by its file name, or
 * every window with real changes under a folder. Both walk the sub-windows in window order and
 * skip any widget that is not a TFormEdit or is untitled.
 */
#include "editing/openeditors.h"

#include "core/pathnames.h"
#include "editing/formedit.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // canonicalFilePath is empty for a file that does not exist, so the empty check keeps two
    // missing files from matching each other.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

TFormEdit *openEditorOf(const QMdiArea *area, const QString &fileName)
{
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        if (editor && !editor->Untitled() && sameFile(editor->Caption(), fileName))
            return editor;
    }
    return nullptr;
}

QList<TFormEdit *> changedEditorsIn(const QMdiArea *area, const QString &folder)
{
    QList<TFormEdit *> changed;
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        if (editor && !editor->Untitled() && editor->hasRealChanges() && isInsideFolder(folder, editor->Caption()))
            changed << editor;
    }
    return changed;
}
