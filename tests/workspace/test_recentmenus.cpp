// The File menu's recent files and projects and the last session, on real editor windows: files
// come first when opened, Alt+F's numbered items open them, a file that went is offered for
// removal, a project opens its last active file, and the last session reopens at its lines in a
// later run of the program.
#include "support/editorhost.h"
#include "workspace/recentmenus.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

class TestRecentMenus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filesAndProjects();
    void aFileThatWentIsOfferedForRemoval();
    void theLastSessionInALaterRun();

private:
    QString write(const QString &name, const QByteArray &text = "int a;\nint b;\nint c;\nint d;\n");
    // A run of the program: editor windows, the File menu and its memory.
    void startRun();
    QStringList fileItems();
    QStringList openFiles() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
    std::unique_ptr<QMenu> m_fileMenu;
    std::unique_ptr<RecentMenus> m_recent;
    QByteArray m_stateHome;
};

void TestRecentMenus::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath("state")));
    QVERIFY(QDir(m_dir->path()).mkpath("shmup") && QDir(m_dir->path()).mkpath("loose"));
    write("shmup/Makefile", "all:\n");
    startRun();
}

void TestRecentMenus::cleanup()
{
    m_recent.reset();
    m_fileMenu.reset();
    m_host.reset();
    qputenv("XDG_STATE_HOME", m_stateHome);
    m_dir.reset();
}

QString TestRecentMenus::write(const QString &name, const QByteArray &text)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return file.fileName();
}

void TestRecentMenus::startRun()
{
    m_recent.reset();
    m_fileMenu.reset();
    m_host = std::make_unique<FakeEditorHost>();
    m_fileMenu = std::make_unique<QMenu>();
    m_recent = std::make_unique<RecentMenus>(m_fileMenu.get(), m_host->editorWindows());
}

QStringList TestRecentMenus::fileItems()
{
    emit m_fileMenu->aboutToShow(); // as Alt+F opens it
    QStringList texts;
    for (QAction *action : m_recent->fileActions())
        texts << action->text().section(QLatin1Char(' '), 0, 1);
    return texts;
}

QStringList TestRecentMenus::openFiles() const
{
    QStringList names;
    for (TFormEdit *editor : m_host->editorWindows().all())
        names << QFileInfo(editor->Caption()).fileName();
    return names;
}

void TestRecentMenus::filesAndProjects()
{
    const QString a = write("shmup/a.c");
    const QString b = write("shmup/b.c");
    const QString c = write("loose/c.c");
    EditorWindows &editors = m_host->editorWindows();
    editors.showFile(a);
    editors.showFile(c);
    editors.showFile(b);
    editors.showFile(a); // brought forward, not opened again
    QCOMPARE(fileItems(), (QStringList{"&1 b.c", "&2 c.c", "&3 a.c"}));
    QCOMPARE(m_recent->state().projects, QStringList{m_dir->filePath("shmup")});
    // The file last active in the project, not the one opened last.
    QCOMPARE(m_recent->state().lastFileOfProject.value(m_dir->filePath("shmup")), a);

    // Closing windows makes others active: the project's last file is the one active last.
    for (TFormEdit *editor : editors.all())
        delete editor->subWindow();
    const QString last = m_recent->state().lastFileOfProject.value(m_dir->filePath("shmup"));
    QVERIFY(last == a || last == b);
    m_recent->fileActions().at(1)->trigger();
    QCOMPARE(openFiles(), QStringList{"c.c"});
    emit m_recent->projectsMenu()->aboutToShow();
    QCOMPARE(m_recent->projectsMenu()->actions().size(), 1);
    m_recent->projectsMenu()->actions().first()->trigger();
    QCOMPARE(openFiles(), (QStringList{"c.c", QFileInfo(last).fileName()}));
}

void TestRecentMenus::aFileThatWentIsOfferedForRemoval()
{
    const QString a = write("shmup/a.c");
    const QString gone = write("loose/gone.c");
    m_host->editorWindows().showFile(gone);
    m_host->editorWindows().showFile(a);
    for (TFormEdit *editor : m_host->editorWindows().all())
        delete editor->subWindow();
    QVERIFY(QFile::remove(gone));
    QCOMPARE(fileItems(), (QStringList{"&1 a.c", "&2 gone.c"}));
    m_host->confirmAnswer = false; // kept
    m_recent->fileActions().at(1)->trigger();
    QCOMPARE(m_host->confirmations.size(), 1);
    QVERIFY(m_host->confirmations.first().contains(QStringLiteral("no longer exists")));
    QCOMPARE(fileItems().size(), 2);
    m_host->confirmAnswer = true; // removed
    m_recent->fileActions().at(1)->trigger();
    QCOMPARE(fileItems(), QStringList{"&1 a.c"});
    QVERIFY(openFiles().isEmpty());
}

void TestRecentMenus::theLastSessionInALaterRun()
{
    const QString a = write("shmup/a.c");
    const QString c = write("loose/c.c");
    m_host->editorWindows().showFile(a, 3);
    m_host->editorWindows().showFile(c, 2);
    m_recent->rememberSession();

    startRun();
    QVERIFY(openFiles().isEmpty()); // a start opens nothing of it by itself
    QCOMPARE(fileItems(), (QStringList{"&1 c.c", "&2 a.c"}));
    m_recent->reopenAction()->trigger();
    QCOMPARE(openFiles(), (QStringList{"a.c", "c.c"}));
    int line = 0;
    int index = 0;
    m_host->editorWindows().find(a)->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line + 1, 3);
    m_host->editorWindows().find(c)->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line + 1, 2);
}

QTEST_MAIN(TestRecentMenus)
#include "test_recentmenus.moc"
