/*
 * Keeps a RecentState loaded from RecentStore at construction, changes it as editors report files
 * and activation, and saves it after every change. The File menu's numbered items and the Recent
 * projects submenu are rebuilt from this state each time the menu is about to show. Chosen items
 * open through EditorWindows::showFile. An entry whose file or project has gone is offered for
 * removal rather than opened. rememberSession records the open windows into the same state.
 */
#include "workspace/recentmenus.h"

#include "core/exception.h"
#include "core/pathnames.h"
#include "core/projectfiles.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "platform/application.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <Qsci/qsciscintilla.h>

namespace {
QString absolute(const QString &fileName)
{
    // An absolute, clean path makes one file reached by different relative spellings one key in
    // the lists and in lastFileOfProject.
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

// "&1 game.c  /home/user/shmup", the tenth "&0 ...": Alt+F and the digit opens it.
QString numbered(int index, const QString &fileName)
{
    const QFileInfo file(fileName);
    // The digit is (index+1)%10, so index 0 gives "&1" and index 9 gives "&0"; the folder part
    // uses the platform's separators.
    return QStringLiteral("&%1 %2  %3").arg((index + 1) % 10).arg(file.fileName(), QDir::toNativeSeparators(file.path()));
}
} // namespace

RecentMenus::RecentMenus(QMenu *fileMenu, EditorWindows &editors, QObject *parent)
    : QObject(parent), m_fileMenu(fileMenu), m_editors(editors), m_store(RecentStore::defaultFileName()),
      m_state(m_store.load())
{
    fileMenu->addSeparator();
    m_projects = fileMenu->addMenu(QStringLiteral("Recent &projects"));
    m_projects->setObjectName(QStringLiteral("Recentprojects1"));
    m_reopen = fileMenu->addAction(QStringLiteral("Reopen &last session"));
    m_reopen->setObjectName(QStringLiteral("Reopenlastsession1"));
    // addAction appends at the menu's end, so the numbered files that fillFiles adds land after
    // this separator for as long as it stays the menu's last item.
    m_filesSeparator = fileMenu->addSeparator();
    connect(m_reopen, &QAction::triggered, this, [this] { runGuarded([&] { reopenLastSession(); }); });
    // Filled as they open, so that Alt+F and a digit find the items there.
    connect(fileMenu, &QMenu::aboutToShow, this, &RecentMenus::fillFiles);
    connect(m_projects, &QMenu::aboutToShow, this, &RecentMenus::fillProjects);
    connect(&editors, &EditorWindows::fileChanged, this, &RecentMenus::noteFile);
    connect(editors.area(), &QMdiArea::subWindowActivated, this, &RecentMenus::noteActive);
    // Filled once now so the items exist before the menu is first shown.
    fillFiles();
    fillProjects();
}

void RecentMenus::noteFile(TFormEdit *editor)
{
    // An untitled window has no path worth remembering.
    if (editor->Untitled())
        return;
    const QString file = absolute(editor->Caption());
    m_state.files = withRecent(m_state.files, file, RecentStore::maxFiles);
    // Only when findProject finds a project for the file's folder is that project moved up and
    // this file recorded as the one to reopen for it.
    if (const std::optional<Project> project = findProject(folderOf(file))) {
        m_state.projects = withRecent(m_state.projects, project->folder, RecentStore::maxProjects);
        m_state.lastFileOfProject.insert(project->folder, file);
    }
    save();
}

void RecentMenus::noteActive()
{
    TFormEdit *editor = m_editors.active();
    if (!editor || editor->Untitled())
        return;
    const QString file = absolute(editor->Caption());
    const std::optional<Project> project = findProject(folderOf(file));
    // Switching to the project's last file again changes nothing, so the store is not written on
    // every window switch.
    if (!project || m_state.lastFileOfProject.value(project->folder) == file)
        return;
    m_state.lastFileOfProject.insert(project->folder, file);
    save();
}

void RecentMenus::fillFiles()
{
    // The previous items are deleted, which takes them off the menu, so files noted since the last
    // showing appear in their new order.
    qDeleteAll(m_fileActions);
    m_fileActions.clear();
    for (int i = 0; i < m_state.files.size(); ++i) {
        const QString file = m_state.files[i];
        QAction *action = m_fileMenu->addAction(numbered(i, file));
        action->setToolTip(file);
        connect(action, &QAction::triggered, this, [this, file] { runGuarded([&] { openFile(file); }); });
        m_fileActions << action;
    }
    // With no recent files the separator is hidden, so the menu does not end in a bare line.
    m_filesSeparator->setVisible(!m_fileActions.isEmpty());
}

void RecentMenus::fillProjects()
{
    m_projects->clear();
    for (int i = 0; i < m_state.projects.size(); ++i) {
        const QString folder = m_state.projects[i];
        QAction *action = m_projects->addAction(numbered(i, folder));
        connect(action, &QAction::triggered, this, [this, folder] { runGuarded([&] { openProject(folder); }); });
    }
    // An empty list leaves the submenu greyed out rather than opening empty.
    m_projects->setEnabled(!m_state.projects.isEmpty());
}

void RecentMenus::openFile(const QString &fileName)
{
    // A file that went is offered for removal when chosen, not reported at every start.
    if (!QFileInfo::exists(fileName)) {
        if (confirm(QStringLiteral("%1 no longer exists. Remove it from the recent files?")
                        .arg(QDir::toNativeSeparators(fileName)),
                    QStringLiteral("Remove"), QStringLiteral("Keep"))) {
            m_state.files.removeAll(fileName);
            save();
        }
        return;
    }
    m_editors.showFile(fileName);
}

void RecentMenus::openProject(const QString &folder)
{
    // Fallbacks: the project's last active file; if that is gone, the makefile, but only when
    // findProject still names this very folder as the project. For example, /p with /p/a.c deleted
    // opens /p/Makefile.
    QString file = m_state.lastFileOfProject.value(folder);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        const std::optional<Project> project = findProject(folder);
        file = project && project->folder == folder ? QDir(folder).filePath(project->makefile) : QString();
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        if (confirm(QStringLiteral("%1 is no longer a project. Remove it from the recent projects?")
                        .arg(QDir::toNativeSeparators(folder)),
                    QStringLiteral("Remove"), QStringLiteral("Keep"))) {
            m_state.projects.removeAll(folder);
            save();
        }
        return;
    }
    m_editors.showFile(file);
}

void RecentMenus::reopenLastSession()
{
    QStringList missing;
    for (const SessionWindow &window : std::as_const(m_state.lastSession)) {
        if (!QFileInfo::exists(window.fileName)) {
            missing << QDir::toNativeSeparators(window.fileName);
            continue;
        }
        // Windows open in stored order, so the one saved last, the active one, ends on top.
        m_editors.showFile(window.fileName, window.line);
    }
    if (!missing.isEmpty())
        showMessageBox(QStringLiteral("These files of the last session are gone: %1").arg(missing.join(QStringLiteral(", "))),
                       QStringLiteral("Reopen last session"), MessageIcon::Warning);
}

void RecentMenus::rememberSession()
{
    m_state.lastSession.clear();
    // The active window last, so that it comes back on top.
    QList<TFormEdit *> editors = m_editors.all();
    // removeOne fails when the active editor is not in the list, and then nothing is appended
    // twice.
    if (TFormEdit *active = m_editors.active(); active && editors.removeOne(active))
        editors.append(active);
    for (TFormEdit *editor : std::as_const(editors)) {
        if (editor->Untitled())
            continue;
        int line = 0;
        int index = 0;
        editor->RichEdit1->getCursorPosition(&line, &index);
        // The cursor line is zero-based, so it is stored plus one: a caret on the first line saves
        // 1.
        m_state.lastSession.append({absolute(editor->Caption()), line + 1});
    }
    save();
}

void RecentMenus::save()
{
    try {
        m_store.save(m_state);
    } catch (const Exception &) {
        // A state folder that cannot be written costs these lists, never the user's work; the
        // lists still hold for this run.
    }
}
