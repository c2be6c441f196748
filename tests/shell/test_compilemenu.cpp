// The Compile and Run menus of the main window: each item reaches the active editor's tool
// session, Smart compile chooses the compiler by the file's extension, nothing runs without an
// editor, the status line is painted before a tool starts, and the keys reach the menu.
#include "support/faketool.h"
#include "support/files.h"
#include "support/mainwindow.h"
#include "editing/formedit.h"
#include "toolrun/outputmodel.h"
#include "toolrun/outputpane.h"
#include "toolrun/outputview.h"
#include "toolrun/toolrunner.h"

#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Each test gets a new temporary folder, a fake tool logging into it, and a shown main window
// whose status line reads "before".
class TestCompileMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compilingIsPaintedBeforeTheToolStarts();
    void smartCompileChoosesByExtension_data();
    void smartCompileChoosesByExtension();
    void withoutAnEditorNothingHappens();
    void buildWithoutAnEditorDoesNothing();
    void f8FromTheEditorStepsToTheNextError();
    void copyKeyInTheOutputPaneCopiesItsSelection();

private:
    TForm1 *form() const { return m_main->window(); }
    TFormEdit *openFile(const QString &relativeName, const QByteArray &text = "int x;\n");
    // Canonical, so it can be compared with the working folder the fake tool logs for each run.
    QString folder() const { return QDir(m_dir->path()).canonicalPath(); }
    OutputPane *pane() const { return form()->findChild<OutputPane *>(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<MainWindowFixture> m_main;
};

void TestCompileMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_tool = std::make_unique<FakeTool>(m_dir->filePath(QStringLiteral("tool.log")));
    m_main = std::make_unique<MainWindowFixture>();
    form()->resize(800, 600);
    QVERIFY(m_main->show());
    // A known status text, so tests can see whether a command touched the status line.
    form()->ShowStatus(QStringLiteral("before"));
}

void TestCompileMenu::cleanup()
{
    m_main.reset();
    m_tool.reset();
    m_dir.reset();
}

TFormEdit *TestCompileMenu::openFile(const QString &relativeName, const QByteArray &text)
{
    const QString path = m_dir->filePath(relativeName);
    // Makes the parent folders, for rows like "src.bak/readme".
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, text) ? form()->openFile(path) : nullptr;
}

void TestCompileMenu::compilingIsPaintedBeforeTheToolStarts()
{
    TFormEdit *editor = openFile(QStringLiteral("game.c"));
    form()->commands().CcPath = FakeTool::command();
    // The first compile creates the ToolRunner; the second, with the recorder in place, is the one
    // observed.
    m_main->trigger("CompileC1"); // makes the runner

    auto *panel = form()->findChild<QLabel *>(QStringLiteral("Panel2"));
    QStringList painted;
    class PaintRecorder : public QObject
    {
    public:
        explicit PaintRecorder(QStringList &texts) : m_texts(texts) {}
        // Records the label's text at every paint and returns false so the paint still happens.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                m_texts << static_cast<QLabel *>(watched)->text();
            return false;
        }
        QStringList &m_texts;
    } recorder(painted);
    panel->installEventFilter(&recorder);
    QStringList paintedWhenStarted;
    auto *runner = form()->findChild<ToolRunner *>();
    QVERIFY(runner);
    // Snapshots what had been painted at the moment the tool starts.
    connect(runner, &ToolRunner::started, this, [&] { paintedWhenStarted = painted; });

    m_main->trigger("CompileC1");
    panel->removeEventFilter(&recorder);
    // "Compiling" must already have reached the screen by then, not only have been set as text.
    QVERIFY(paintedWhenStarted.contains(QStringLiteral("Compiling %1 ...").arg(editor->Caption())));
    QCOMPARE(m_main->status(), QStringLiteral("Compiled %1").arg(editor->Caption()));
}

void TestCompileMenu::smartCompileChoosesByExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("tool");
    // The extension is matched without regard to case; .c goes to the C compiler, .s and .asm to
    // the assembler, and every other row, including untitled, is refused.
    QTest::newRow(".c") << "game.c" << "cc";
    QTest::newRow(".C") << "GAME.C" << "cc";
    QTest::newRow("several dots") << "game.old.c" << "cc";
    QTest::newRow(".s") << "x.s" << "as";
    QTest::newRow(".S") << "X.S" << "as";
    QTest::newRow(".asm") << "x.asm" << "as";
    QTest::newRow(".ASM") << "x.ASM" << "as";
    QTest::newRow(".Asm") << "x.Asm" << "as";
    QTest::newRow(".h") << "x.h" << "";
    QTest::newRow(".cpp") << "x.cpp" << "";
    QTest::newRow(".txt") << "x.txt" << "";
    QTest::newRow("bare dot") << "notes." << "";
    QTest::newRow("dot in a folder name") << "src.bak/readme" << "";
    QTest::newRow("untitled") << "" << "";
}

void TestCompileMenu::smartCompileChoosesByExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, tool);
    TFormEdit *editor = fileName.isEmpty() ? new TFormEdit(form()) : openFile(fileName);
    QVERIFY(editor);
    // The fake tools are named, so the log tells which of the two ran.
    form()->commands().CcPath = FakeTool::command(QStringLiteral("cc"));
    form()->commands().AsPath = FakeTool::command(QStringLiteral("as"));

    m_main->trigger("Smartcompile1");

    if (tool.isEmpty()) {
        QCOMPARE(m_main->boxes.size(), 1);
        QCOMPARE(m_main->boxes[0].text, QStringLiteral("Can't determine file type"));
        QCOMPARE(m_main->boxes[0].caption, QStringLiteral("Smart compiling aborted"));
        QCOMPARE(m_main->boxes[0].icon, MessageIcon::Critical);
        QCOMPARE(m_tool->log(), QStringList());
        QCOMPARE(m_main->status(), QStringLiteral("before"));
        // A refused Smart compile does not create the output pane.
        QVERIFY(!pane());
    } else {
        QVERIFY(m_main->boxes.isEmpty());
        // The log holds the working folder, the tool's name and the file's caption.
        QCOMPARE(m_tool->log(), (QStringList{folder(), tool, editor->Caption()}));
        QCOMPARE(m_main->status(), QStringLiteral("Compiled %1").arg(editor->Caption()));
    }
}

void TestCompileMenu::withoutAnEditorNothingHappens()
{
    form()->commands().CcPath = FakeTool::command();
    form()->commands().AsPath = FakeTool::command();
    // Five emulator paths, one for each of Runwithemu0 to Runwithemu4.
    for (size_t i = 0; i < 5; ++i)
        form()->commands().EmuPath[i] = FakeTool::command();
    // With no editor open, none of these runs a tool, changes the status line, shows a box or
    // creates the output pane.
    for (const char *action : {"Smartcompile1", "Compileasm1", "CompileC1", "Runwithemu01", "Runwithemu11",
                               "Runwithemu21", "Runwithemu31", "Runwithemu41", "NextError1", "PreviousError1"})
        m_main->trigger(action);
    QCOMPARE(m_tool->log(), QStringList());
    QCOMPARE(m_main->status(), QStringLiteral("before"));
    QVERIFY(m_main->boxes.isEmpty());
    QVERIFY(!pane());
}

void TestCompileMenu::buildWithoutAnEditorDoesNothing()
{
    m_main->trigger("Buildproject1");
    QCOMPARE(m_main->status(), QStringLiteral("before"));
}

void TestCompileMenu::f8FromTheEditorStepsToTheNextError()
{
    TFormEdit *editor = openFile(QStringLiteral("main.c"), "a\nb\nc\n");
    form()->commands().CcPath = FakeTool::command();
    m_tool->setOutput("main.c(2): Error: x\nmain.c(3): Error: y");
    m_main->trigger("CompileC1");
    form()->activateWindow();
    // The window must be active for F8 from the editor to reach the menu's shortcut.
    QVERIFY(QTest::qWaitForWindowActive(form()));
    editor->RichEdit1->setFocus();

    int line = -1, index = -1;
    QTest::keyClick(editor->RichEdit1, Qt::Key_F8);
    editor->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QTest::keyClick(editor->RichEdit1, Qt::Key_F8);
    editor->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QTest::keyClick(editor->RichEdit1, Qt::Key_F8, Qt::ShiftModifier);
    editor->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
}

void TestCompileMenu::copyKeyInTheOutputPaneCopiesItsSelection()
{
    TFormEdit *editor = openFile(QStringLiteral("main.c"), "int editor_text;\n");
    form()->commands().CcPath = FakeTool::command();
    m_tool->setOutput("main.c(1): Error: pane text");
    // A failing run, so the error line is listed in the output pane.
    m_tool->setExitCode(1);
    m_main->trigger("CompileC1");
    // A selection in the editor as well, so the test tells whose selection Ctrl+C copied.
    editor->RichEdit1->selectAll();
    OutputView *output = pane()->view();
    const QModelIndexList found = pane()->model()->match(pane()->model()->index(0), Qt::DisplayRole,
                                                         QStringLiteral("main.c(1): Error: pane text"));
    QCOMPARE(found.size(), 1);
    output->setCurrentIndex(found.first());
    // Set to something else first, so the copy is seen to replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    output->setFocus();
    QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("main.c(1): Error: pane text"));

    // In the editor, the same key is still the Edit menu's Copy.
    editor->RichEdit1->setFocus();
    QTest::keyClick(editor->RichEdit1, Qt::Key_C, Qt::ControlModifier);
    // The whole editor text, its newline included.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("int editor_text;\n"));
}

QTEST_MAIN(TestCompileMenu)
#include "test_compilemenu.moc"
