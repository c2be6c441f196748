#pragma once

#include <QDockWidget>
#include <QPersistentModelIndex>
#include <functional>

class EditorWindows;
class QAction;
class QLabel;
class QMenu;
class QTreeView;
class ProjectTreeModel;
class TFormEdit;

// The Project dock: the folder tree of the active file's project (the folder Build project
// builds; for a file in no project, its own folder), following the active editor window. Enter
// or a double-click opens a file through the one open path, or starts an image; its context menu
// opens, builds in a folder, shows a folder in the file manager and copies a path.
class ProjectDock final : public QDockWidget
{
    Q_OBJECT

public:
    using FileCommand = std::function<void(const QString &path)>;

    // runImage starts a ROM image as the first emulator command does; buildFolder runs make in a
    // folder.
    ProjectDock(EditorWindows &editors, FileCommand runImage, FileCommand buildFolder, QWidget *parent = nullptr);

    // The folder shown, once the dock was shown; empty before.
    QString folder() const;
    QTreeView *view() const { return m_view; }
    ProjectTreeModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void followActiveEditor();
    void showFolder();
    void watch(TFormEdit *editor);
    void updateMarks();
    void activate(const QModelIndex &index);
    void showMenu(const QPoint &position);
    // The path of an entry, the shown folder's for none.
    QString pathOf(const QModelIndex &index) const;
    // The folder of an entry: itself for a folder, the one holding it for a file; the shown
    // folder for none.
    QString folderOfEntry(const QModelIndex &index) const;

    EditorWindows &m_editors;
    ProjectTreeModel *m_model;
    QLabel *m_path;
    QTreeView *m_view;
    QMenu *m_menu;
    QAction *m_open;
    QAction *m_buildHere;
    QPersistentModelIndex m_menuEntry; // what the context menu was opened on; none: the folder shown
    QString m_wanted; // the project of the active file, shown once the dock is
    FileCommand m_runImage;
    FileCommand m_buildFolder;
};
