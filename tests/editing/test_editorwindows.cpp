// The one owner of the editor windows: which window holds a file, whatever name leads to it;
// going to a place in a file opens it once and brings it forward after; what it tells others.
#include "support/editorhost.h"
#include "support/files.h"
#include "core/exception.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

// Each test has a temporary folder holding src/main.c, an empty src/sub and link.c, a link to
// src/main.c, with a host already shown.
class TestEditorWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findByAnyNameOfTheFile_data();
    void findByAnyNameOfTheFile();
    void showFileOpensOnceThenBringsForward();
    void aFileThatCannotBeReadLeavesNoWindow();
    void changedDocumentsInAFolder();
    void tellsWhatHappensToItsWindows();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
};

void TestEditorWindows::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("src/sub"));
    QVERIFY(writeFile(path("src/main.c"), "one\ntwo\nthree\nfour\n"));
    // QFile::link makes a symbolic link, which gives the same file a second name for the tests
    // that use link.c.
    QVERIFY(QFile::link(path("src/main.c"), path("link.c")));
    m_host = std::make_unique<FakeEditorHost>();
    QVERIFY(m_host->show());
}

void TestEditorWindows::cleanup()
{
    m_host.reset();
    m_dir.reset();
}

void TestEditorWindows::findByAnyNameOfTheFile_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("its own name") << "src/main.c" << true;
    QTest::newRow("through . and ..") << "src/sub/../././main.c" << true;
    QTest::newRow("through a link") << "link.c" << true;
    QTest::newRow("another file") << "src/other.c" << false;
    QTest::newRow("the folder") << "src" << false;
}

// Of the two windows only one holds a file. find must map each name of src/main.c to that window,
// and must never return the untitled window, even when asked for its caption "New File".
void TestEditorWindows::findByAnyNameOfTheFile()
{
    QFETCH(QString, asked);
    QFETCH(bool, found);
    TFormEdit *editor = m_host->open(path("src/main.c"));
    new TFormEdit(m_host.get()); // untitled: holds no file, whatever its caption
    EditorWindows &editors = m_host->editorWindows();
    QCOMPARE(editors.find(path(asked)), found ? editor : nullptr);
    QCOMPARE(editors.find(QStringLiteral("New File")), nullptr);
    QCOMPARE(editors.all().size(), 2);
}

void TestEditorWindows::showFileOpensOnceThenBringsForward()
{
    EditorWindows &editors = m_host->editorWindows();
    TFormEdit *main = editors.showFile(path("src/main.c"), 3, 2);
    int line = -1, index = -1;
    main->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(index, 1);
    main->subWindow()->showMinimized();
    TFormEdit *other = new TFormEdit(m_host.get());
    QCOMPARE(editors.active(), other);

    // Through another name of the same file: the same window, restored, in front, at the line.
    QCOMPARE(editors.showFile(path("link.c"), 1), main);
    QCOMPARE(editors.all().size(), 2);
    QCOMPARE(editors.active(), main);
    QVERIFY(!main->subWindow()->isMinimized());
    main->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
    // No line: the caret stays where it was.
    main->RichEdit1->setCursorPosition(3, 1);
    editors.showFile(path("src/main.c"));
    main->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
}

void TestEditorWindows::aFileThatCannotBeReadLeavesNoWindow()
{
    // A missing file makes showFile throw Exception before any window is added.
    QVERIFY_THROWS_EXCEPTION(Exception, m_host->editorWindows().showFile(path("gone.c"), 2));
    QVERIFY(m_host->editorWindows().all().isEmpty());
}

// changedIn lists the windows with changes whose files lie in the folder or below it. src gives
// main and deep (in src/sub), and the root gives top as well; the untitled window is never listed.
void TestEditorWindows::changedDocumentsInAFolder()
{
    QVERIFY(writeFile(path("top.c"), "x\n"));
    QVERIFY(writeFile(path("src/sub/deep.c"), "y\n"));
    EditorWindows &editors = m_host->editorWindows();
    TFormEdit *main = m_host->open(path("src/main.c"));
    TFormEdit *top = m_host->open(path("top.c"));
    TFormEdit *deep = m_host->open(path("src/sub/deep.c"));
    TFormEdit *untitled = new TFormEdit(m_host.get());
    m_host->open(path("link.c")); // unchanged
    for (TFormEdit *editor : {main, top, deep, untitled})
        editor->RichEdit1->insert(QStringLiteral("changed "));
    QCOMPARE(editors.changedIn(path("src")), (QList<TFormEdit *>{main, deep}));
    QCOMPARE(editors.changedIn(m_dir->path()), (QList<TFormEdit *>{main, top, deep}));
}

// added fires for every new window, and fileChanged when a window comes to hold a file; showFile
// fires both. Saving a window that already has a file fires only saved. Saving the untitled window
// under a name chosen in the dialog fires saved and fileChanged, and find then reaches it by its
// new path.
void TestEditorWindows::tellsWhatHappensToItsWindows()
{
    EditorWindows &editors = m_host->editorWindows();
    QList<TFormEdit *> added, fileChanged, saved;
    connect(&editors, &EditorWindows::added, this, [&](TFormEdit *editor) { added << editor; });
    connect(&editors, &EditorWindows::fileChanged, this, [&](TFormEdit *editor) { fileChanged << editor; });
    connect(&editors, &EditorWindows::saved, this, [&](TFormEdit *editor) { saved << editor; });
    TFormEdit *untitled = new TFormEdit(m_host.get());
    QCOMPARE(added, QList<TFormEdit *>{untitled});
    QVERIFY(fileChanged.isEmpty());
    TFormEdit *main = editors.showFile(path("src/main.c"));
    QCOMPARE(added, (QList<TFormEdit *>{untitled, main}));
    QCOMPARE(fileChanged, QList<TFormEdit *>{main});

    main->RichEdit1->insert(QStringLiteral("x"));
    QVERIFY(main->save());
    QCOMPARE(saved, QList<TFormEdit *>{main});
    QCOMPARE(fileChanged.size(), 1);

    // Saved under a name: it holds a file now, and was saved.
    m_host->answerDialogs(true, path("new.c"));
    QVERIFY(untitled->save());
    QCOMPARE(saved, (QList<TFormEdit *>{main, untitled}));
    QCOMPARE(fileChanged, (QList<TFormEdit *>{main, untitled}));
    QCOMPARE(editors.find(path("new.c")), untitled);
}

QTEST_MAIN(TestEditorWindows)
#include "test_editorwindows.moc"
