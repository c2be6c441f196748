/*
 * Shows a tree of the project folder of the active editor's file, or of that file's own folder,
 * following editor activation and file changes. followActiveEditor only records the wanted folder;
 * showFolder loads it into the model while the dock is visible, so a hidden dock loads it at its
 * next showEvent. Open documents' paths with their real-changes flag go to the model as marks,
 * rebuilt when an editor is added, its modification state changes or it is destroyed. Activating a
 * folder toggles it; a file runs as an image or opens in an editor.
 */
#include "workspace/projectdock.h"

#include "core/pathnames.h"
#include "core/projectentries.h"
#include "core/projectfiles.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "platform/application.h"
#include "workspace/projecttreemodel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

// runImage and buildFolder are callbacks: the dock calls them for an image entry and for Build
// here, and does neither itself.
ProjectDock::ProjectDock(EditorWindows &editors, FileCommand runImage, FileCommand buildFolder, QWidget *parent)
    : QDockWidget(QStringLiteral("Project"), parent), m_editors(editors), m_model(new ProjectTreeModel(this)),
      m_path(new QLabel), m_view(new QTreeView), m_menu(new QMenu(this)), m_runImage(std::move(runImage)),
      m_buildFolder(std::move(buildFolder))
{
    setObjectName(QStringLiteral("ProjectDock"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // A long path is cut instead of widening the dock.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_path->setIndent(4);
    layout->addWidget(m_path);
    layout->addWidget(m_view);
    setWidget(content);

    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_view->hideColumn(column); // size, type, date
    // Bold rows are no taller: the view need not measure every row.
    m_view->setUniformRowHeights(true);
    // Activation opens a folder or closes it, on Enter as on a double-click.
    m_view->setExpandsOnDoubleClick(false);
    m_view->setAccessibleName(QStringLiteral("Project files"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QTreeView::activated, this, &ProjectDock::activate);
    connect(m_view, &QTreeView::customContextMenuRequested, this, &ProjectDock::showMenu);

    // Each menu action works on m_menuEntry, set by showMenu as the menu pops up; an invalid entry
    // stands for the shown folder.
    m_open = m_menu->addAction(QStringLiteral("&Open"), this, [this] { activate(m_menuEntry); });
    m_buildHere = m_menu->addAction(QStringLiteral("&Build here"), this, [this] {
        m_buildFolder(folderOfEntry(m_menuEntry));
    });
    m_menu->addAction(QStringLiteral("Open folder in the &file manager"), this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folderOfEntry(m_menuEntry)));
    });
    m_menu->addAction(QStringLiteral("&Copy path"), this, [this] {
        QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(pathOf(m_menuEntry)));
    });

    // The Window menu's item: shown from it, the dock takes the keyboard.
    toggleViewAction()->setText(QStringLiteral("&Project"));
    connect(toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
        if (shown)
            m_view->setFocus();
    });

    connect(editors.area(), &QMdiArea::subWindowActivated, this, &ProjectDock::followActiveEditor);
    connect(&editors, &EditorWindows::added, this, &ProjectDock::watch);
    connect(&editors, &EditorWindows::fileChanged, this, [this] {
        updateMarks();
        followActiveEditor();
    });
    // Editors open before the dock was made are watched too, since the added signal only comes for
    // editors added later.
    for (TFormEdit *editor : editors.all())
        watch(editor);
    followActiveEditor();
}

QString ProjectDock::folder() const
{
    return m_model->folder();
}

void ProjectDock::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    showFolder();
}

void ProjectDock::followActiveEditor()
{
    const TFormEdit *editor = m_editors.active();
    // An untitled document has no folder: the project shown stays.
    if (!editor || editor->Untitled())
        return;
    const QString own = ::folderOf(editor->Caption());
    const std::optional<Project> project = findProject(own);
    m_wanted = project ? project->folder : own;
    // A hidden dock reads no folder.
    if (isVisible())
        showFolder();
}

void ProjectDock::showFolder()
{
    // Nothing is reloaded when no folder is wanted or the wanted one is already shown, as when
    // another file of the same project becomes active.
    if (m_wanted.isEmpty() || m_wanted == m_model->folder())
        return;
    m_view->setRootIndex(m_model->setFolder(m_wanted));
    m_path->setText(QDir::toNativeSeparators(m_wanted));
    m_path->setToolTip(m_path->text());
    updateMarks();
}

void ProjectDock::watch(TFormEdit *editor)
{
    connect(editor->RichEdit1, &QsciScintilla::modificationChanged, this, &ProjectDock::updateMarks);
    // Once it is gone from the editor windows.
    connect(editor, &QObject::destroyed, this, &ProjectDock::updateMarks, Qt::QueuedConnection);
    updateMarks();
}

void ProjectDock::updateMarks()
{
    ProjectTreeModel::Marks marks;
    for (const TFormEdit *editor : m_editors.all()) {
        // Keys are cleaned absolute paths, so one file reached by differently spelled paths gets a
        // single mark.
        if (!editor->Untitled())
            marks.insert(QDir::cleanPath(QFileInfo(editor->Caption()).absoluteFilePath()), editor->hasRealChanges());
    }
    m_model->setMarks(marks);
}

void ProjectDock::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Double-click expansion is off, so a folder's activation toggles it here, on Enter and
    // double-click alike.
    if (m_model->isFolder(index)) {
        m_view->setExpanded(index, !m_view->isExpanded(index));
        return;
    }
    const QString path = m_model->filePath(index);
    runGuarded([&] {
        if (isRunnableImage(path))
            m_runImage(path);
        else
            m_editors.showFile(path);
    });
}

void ProjectDock::showMenu(const QPoint &position)
{
    // No menu pops up before any folder is shown.
    if (m_model->folder().isEmpty())
        return;
    const QModelIndex index = m_view->indexAt(position);
    // Right-clicking a row makes it current, so the menu's target is visibly selected; empty space
    // leaves the selection alone.
    if (index.isValid())
        m_view->setCurrentIndex(index);
    m_menuEntry = index;
    m_open->setEnabled(index.isValid() && !m_model->isFolder(index));
    const QString folder = folderOfEntry(index);
    const std::optional<Project> project = findProject(folder);
    // Build here is enabled only when the entry's folder is itself a project's folder: for a file
    // in /p/src of a project at /p it stays disabled.
    m_buildHere->setEnabled(project && project->folder == folder);
    m_menu->popup(m_view->viewport()->mapToGlobal(position));
}

QString ProjectDock::pathOf(const QModelIndex &index) const
{
    // An invalid index, as for a click on empty space, stands for the shown folder.
    return index.isValid() ? m_model->filePath(index) : m_model->folder();
}

QString ProjectDock::folderOfEntry(const QModelIndex &index) const
{
    if (!index.isValid() || m_model->isFolder(index))
        return pathOf(index);
    // A file's entry gives the folder holding it, so Build here and the file manager act on that
    // folder.
    return QFileInfo(m_model->filePath(index)).absolutePath();
}
