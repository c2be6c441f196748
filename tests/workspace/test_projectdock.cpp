// The Project dock on a small project inside a hidden folder: it shows the active file's project
// in its order, hidden names left out and build outputs dimmed, marks the open and the modified
// files, follows the disk, opens a file or starts an image on Enter, and its context menu's items.
#include "support/editorhost.h"
#include "support/files.h"
#include "core/projectfiles.h"
#include "workspace/projectdock.h"
#include "workspace/projecttreemodel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <memory>

// Each test slot runs between init and cleanup, so every test starts with a fresh temporary tree,
// a new host window and a new dock; the recording lists are members because the one fixture object
// outlives the slots.
class TestProjectDock : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the file manager (QDesktopServices).
    void openUrl(const QUrl &url) { m_urls << url; }

private slots:
    // Builds the tree: shmup holds the Makefile, a hidden .git folder and files, while loose has
    // no makefile, so it belongs to no project.
    void init();
    void cleanup();
    void showsTheActiveFilesProject();
    void marksOpenAndModifiedFiles();
    void followsTheDisk();
    void enterOpensAFileOrStartsAnImage();
    void contextMenu();

private:
    // Joins a path relative to m_root, so the expected paths in the tests have the same form as
    // m_root.
    QString path(const QString &relative) const { return QDir(m_root).filePath(relative); }
    // Returns the editor window that showFile gives for the file, which the tests then bring
    // forward, type into or close.
    TFormEdit *open(const QString &relative) { return m_host->editorWindows().showFile(path(relative)); }
    // The names listed under the project's folder, as shown.
    QStringList names() const;
    // Matches by prefix, so "main.c" still finds its row after a bullet is appended to the shown
    // name; it returns the first top-level row that matches, or an invalid index.
    QModelIndex entry(const QString &name) const;
    // Emits the view's signal directly instead of clicking, then returns the dock's menu only
    // while it is visible, so a null result means no menu came up.
    QMenu *menuOn(const QModelIndex &index);
    // Strips the '&' mnemonic markers before comparing, so "Copy path" matches "&Copy path";
    // returns null when no action matches.
    QAction *item(QMenu *menu, const QString &text) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root; // inside a hidden folder, which must not hide the project
    std::unique_ptr<FakeEditorHost> m_host;
    ProjectDock *m_dock = nullptr; // the host's window owns it
    // Images passed to the dock's image callback, in the order it called it.
    QStringList m_images;
    // Folders passed to the dock's build callback.
    QStringList m_builds;
    // File URLs routed to openUrl by the handler set in init, so no real file manager starts.
    QList<QUrl> m_urls;
};

void TestProjectDock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    if (findProject(m_dir->path()))
        QSKIP("a folder above the temporary folder holds a makefile");
    // The temporary path's symbolic links are resolved before ".work" is appended, because the
    // tests compare m_dock->folder() to these paths as plain strings.
    m_root = QDir(m_dir->path()).canonicalPath() + QStringLiteral("/.work");
    for (const char *folder : {"shmup/src", "shmup/gfx", "shmup/.git", "loose"})
        QVERIFY(QDir().mkpath(path(QLatin1String(folder))));
    // level2.c and level10.c check the number-aware order, and game.pce and game.sym are the build
    // outputs that should be dimmed.
    for (const char *file : {"shmup/Makefile", "shmup/main.c", "shmup/level10.c", "shmup/level2.c", "shmup/ship.pcx",
                             "shmup/game.pce", "shmup/game.sym", "shmup/.gitignore", "shmup/.git/HEAD",
                             "shmup/src/util.c", "loose/notes.txt"})
        QVERIFY(writeFile(path(QLatin1String(file)), "int x;\n"));
    m_images.clear();
    m_builds.clear();
    m_urls.clear();
    // The handler is removed in cleanup before the host goes, so it never points at a fixture with
    // a dead dock.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    m_host = std::make_unique<FakeEditorHost>();
    // The dock gets two callbacks that only record what they receive, and the host's window as its
    // parent, which is what deletes it.
    m_dock = new ProjectDock(
        m_host->editorWindows(), [this](const QString &image) { m_images << image; },
        [this](const QString &folder) { m_builds << folder; }, m_host->window());
    m_host->window()->addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    QVERIFY(m_host->show());
}

void TestProjectDock::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Resetting the host destroys the window and dock before the temporary tree is removed.
    m_host.reset();
    m_dir.reset();
}

QStringList TestProjectDock::names() const
{
    const QAbstractItemModel *model = m_dock->view()->model();
    const QModelIndex root = m_dock->view()->rootIndex();
    QStringList names;
    // Until a project is shown, the root index is invalid, and the check returns an empty list
    // instead of the model's top rows.
    for (int row = 0; root.isValid() && row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    return names;
}

QModelIndex TestProjectDock::entry(const QString &name) const
{
    const QAbstractItemModel *model = m_dock->view()->model();
    const QModelIndex root = m_dock->view()->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString().startsWith(name))
            return model->index(row, 0, root);
    }
    return QModelIndex();
}

QMenu *TestProjectDock::menuOn(const QModelIndex &index)
{
    QTreeView *view = m_dock->view();
    // An invalid index asks for the menu at a point near the bottom-left of the viewport, below
    // the listed entries.
    const QPoint place = index.isValid() ? view->visualRect(index).center() : QPoint(2, view->viewport()->height() - 2);
    emit view->customContextMenuRequested(place);
    // The tests keep the pointer from the first call, so later calls must bring up this same QMenu
    // child again.
    auto *menu = m_dock->findChild<QMenu *>();
    return menu && menu->isVisible() ? menu : nullptr;
}

QAction *TestProjectDock::item(QMenu *menu, const QString &text) const
{
    for (QAction *action : menu->actions()) {
        if (action->text().remove(u'&') == text)
            return action;
    }
    return nullptr;
}

void TestProjectDock::showsTheActiveFilesProject()
{
    TFormEdit *util = open(QStringLiteral("shmup/src/util.c"));
    // The project is the nearest enclosing folder with a makefile: util.c lies in shmup/src, so
    // the dock shows shmup.
    QTRY_COMPARE(m_dock->folder(), path(QStringLiteral("shmup")));
    // As the expected list shows, folders come first, then level2.c before level10.c, Makefile
    // after main.c and build outputs last; .git and .gitignore are left out.
    QTRY_COMPARE(names(), (QStringList{"gfx", "src", "level2.c", "level10.c", "main.c", "Makefile", "ship.pcx",
                                       "game.pce", "game.sym"}));
    const QBrush dimmed = QGuiApplication::palette().brush(QPalette::PlaceholderText);
    QCOMPARE(entry(QStringLiteral("game.pce")).data(Qt::ForegroundRole).value<QBrush>(), dimmed);
    QVERIFY(entry(QStringLiteral("main.c")).data(Qt::ForegroundRole).value<QBrush>() != dimmed);
    QCOMPARE(entry(QStringLiteral("game.sym")).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("game.sym, build output"));

    // A file in no project: its own folder.
    open(QStringLiteral("loose/notes.txt"));
    QTRY_COMPARE(names(), QStringList{"notes.txt"});
    QCOMPARE(m_dock->folder(), path(QStringLiteral("loose")));
    // Compared at once, without QTRY, so the dock must switch folders as soon as the window
    // becomes active.
    util->bringForward();
    QCOMPARE(m_dock->folder(), path(QStringLiteral("shmup")));
    // An untitled window has no folder: the project shown stays.
    new TFormEdit(m_host.get());
    QCOMPARE(m_dock->folder(), path(QStringLiteral("shmup")));
}

void TestProjectDock::marksOpenAndModifiedFiles()
{
    TFormEdit *main = open(QStringLiteral("shmup/main.c"));
    QTRY_VERIFY(entry(QStringLiteral("main.c")).isValid());
    // Both lambdas look the row up again on each call, because its shown text and index change
    // when the file is modified.
    const auto font = [this] { return entry(QStringLiteral("main.c")).data(Qt::FontRole).value<QFont>(); };
    const auto said = [this] { return entry(QStringLiteral("main.c")).data(Qt::AccessibleTextRole).toString(); };
    QVERIFY(font().bold() && !font().italic());
    QCOMPARE(said(), QStringLiteral("main.c, open"));
    QVERIFY(!entry(QStringLiteral("level2.c")).data(Qt::FontRole).value<QFont>().bold());

    // The spy has to exist before the keystrokes, or it would miss the dataChanged emitted while
    // typing.
    QSignalSpy changes(m_dock->view()->model(), &QAbstractItemModel::dataChanged);
    QTest::keyClicks(main->RichEdit1, QStringLiteral("/**/"));
    // The view is told of the row's new look.
    const QModelIndex row = entry(QStringLiteral("main.c"));
    QVERIFY(std::any_of(changes.cbegin(), changes.cend(), [&](const QList<QVariant> &change) {
        // The arguments of dataChanged are topLeft, bottomRight and roles, so index 0 is the first
        // row changed and index 2 is its roles.
        return change.at(0).toModelIndex() == row && change.at(2).value<QList<int>>().contains(Qt::FontRole);
    }));
    QCOMPARE(entry(QStringLiteral("main.c")).data().toString(), QStringLiteral("main.c \u2022"));
    QVERIFY(font().italic());
    QCOMPARE(said(), QStringLiteral("main.c, open, modified"));

    QVERIFY(main->save());
    QCOMPARE(said(), QStringLiteral("main.c, open"));
    // Deleting the subwindow closes the file; the label loses "open" only later, hence QTRY.
    delete main->subWindow();
    QTRY_COMPARE(said(), QStringLiteral("main.c"));
    QVERIFY(!font().bold());
}

void TestProjectDock::followsTheDisk()
{
    open(QStringLiteral("shmup/main.c"));
    QTRY_VERIFY(names().contains(QStringLiteral("game.sym")));
    QVERIFY(writeFile(path(QStringLiteral("shmup/boss.c")), ""));
    QVERIFY(QFile::remove(path(QStringLiteral("shmup/game.sym"))));
    // Waits up to ten seconds each for the dock to pick up the file added and the one removed.
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(QStringLiteral("boss.c")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!names().contains(QStringLiteral("game.sym")), 10000);
    // In its place among the sources.
    QCOMPARE(names().indexOf(QStringLiteral("boss.c")), 2);
}

void TestProjectDock::enterOpensAFileOrStartsAnImage()
{
    TFormEdit *util = open(QStringLiteral("shmup/src/util.c"));
    QTRY_VERIFY(entry(QStringLiteral("game.pce")).isValid());
    QTreeView *view = m_dock->view();
    const auto enterOn = [view](const QModelIndex &index) {
        view->setCurrentIndex(index);
        QTest::keyClick(view, Qt::Key_Return);
    };

    enterOn(entry(QStringLiteral("level2.c")));
    TFormEdit *level = m_host->editorWindows().active();
    QVERIFY(level != util);
    QCOMPARE(level->Caption(), path(QStringLiteral("shmup/level2.c")));
    // No message box was shown while opening the file.
    QVERIFY(m_host->boxes.isEmpty());

    enterOn(entry(QStringLiteral("game.pce")));
    QCOMPARE(m_images, QStringList{path(QStringLiteral("shmup/game.pce"))});
    // Only util.c and level2.c are open, so the image went to the callback alone.
    QCOMPARE(m_host->editorWindows().all().size(), 2); // not opened as text

    enterOn(entry(QStringLiteral("gfx")));
    QVERIFY(view->isExpanded(entry(QStringLiteral("gfx"))));
    // A second Enter on the same folder collapses it, so Enter toggles a folder.
    enterOn(entry(QStringLiteral("gfx")));
    QVERIFY(!view->isExpanded(entry(QStringLiteral("gfx"))));
}

void TestProjectDock::contextMenu()
{
    open(QStringLiteral("shmup/main.c"));
    QTRY_VERIFY(entry(QStringLiteral("gfx")).isValid());

    QMenu *menu = menuOn(entry(QStringLiteral("level2.c")));
    QVERIFY(menu);
    QVERIFY(item(menu, QStringLiteral("Open"))->isEnabled());
    // The build runs in shmup, the folder of level2.c that holds the Makefile.
    item(menu, QStringLiteral("Build here"))->trigger();
    QCOMPARE(m_builds, QStringList{path(QStringLiteral("shmup"))});
    // The pointer from the first call is reused, so this only checks that the same menu came up
    // again.
    QVERIFY(menuOn(entry(QStringLiteral("level2.c"))));
    item(menu, QStringLiteral("Copy path"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), path(QStringLiteral("shmup/level2.c")));
    QVERIFY(menuOn(entry(QStringLiteral("level2.c"))));
    item(menu, QStringLiteral("Open"))->trigger();
    QCOMPARE(m_host->editorWindows().active()->Caption(), path(QStringLiteral("shmup/level2.c")));

    // A folder without a makefile: nothing to open as text, no make to run there.
    QVERIFY(menuOn(entry(QStringLiteral("gfx"))));
    QVERIFY(!item(menu, QStringLiteral("Open"))->isEnabled());
    QVERIFY(!item(menu, QStringLiteral("Build here"))->isEnabled());
    item(menu, QStringLiteral("Open folder in the file manager"))->trigger();
    QCOMPARE(m_urls, QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("shmup/gfx")))});
    menu->hide();

    // Below the entries: the project's folder itself.
    QVERIFY(menuOn(QModelIndex()));
    item(menu, QStringLiteral("Copy path"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), path(QStringLiteral("shmup")));
}

// QTEST_MAIN creates the application and runs the private slots in order, each one wrapped in init
// and cleanup.
QTEST_MAIN(TestProjectDock)
#include "test_projectdock.moc"
