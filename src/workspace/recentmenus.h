#pragma once

#include "core/recentstore.h"

#include <QObject>

class EditorWindows;
class QAction;
class QMenu;
class TFormEdit;

// The File menu's memory of the user's files, after its own items: the ten files opened last,
// newest first, numbered so that Alt+F and a digit opens one; Recent projects, which opens the
// file last active in a project; and Reopen last session, which opens the windows open when the
// program last ended, at their lines. Start-up itself opens none of them.
class RecentMenus : public QObject
{
    Q_OBJECT

public:
    RecentMenus(QMenu *fileMenu, EditorWindows &editors, QObject *parent = nullptr);

    // The windows open now, as the session to reopen next time: when the program goes.
    void rememberSession();
    RecentState state() const { return m_state; }
    // The numbered files' items of the File menu, as they are after it was last shown.
    QList<QAction *> fileActions() const { return m_fileActions; }
    QMenu *projectsMenu() const { return m_projects; }
    QAction *reopenAction() const { return m_reopen; }

private:
    void noteFile(TFormEdit *editor);
    void noteActive();
    void fillFiles();
    void fillProjects();
    void openFile(const QString &fileName);
    void openProject(const QString &folder);
    void reopenLastSession();
    void save();

    QMenu *m_fileMenu;
    EditorWindows &m_editors;
    RecentStore m_store;
    RecentState m_state;
    QMenu *m_projects;
    QAction *m_reopen;
    QAction *m_filesSeparator;
    QList<QAction *> m_fileActions;
};
