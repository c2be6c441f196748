// Edit > Find in files on the main window: the panel opens on the active file's project, and F8
// and Shift+F8 step through whichever list was filled or used last, the Output pane's
// diagnostics or the results.
#include "support/faketool.h"
#include "support/files.h"
#include "support/mainwindow.h"
#include "editing/formedit.h"
#include "workspace/findinfilespanel.h"
#include "workspace/searchresultsview.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

class TestFindInFilesMenu : public QObject
{
    Q_OBJECT

private slots:
    void f8StepsThroughTheListFilledOrUsedLast();
};

void TestFindInFilesMenu::f8StepsThroughTheListFilledOrUsedLast()
{
    QTemporaryDir project;
    FakeTool tool(project.filePath(QStringLiteral("tool.log")));
    QVERIFY(QDir(project.path()).mkpath(QStringLiteral("src")));
    const QString source = project.filePath(QStringLiteral("src/main.c"));
    QVERIFY(writeFile(project.filePath(QStringLiteral("Makefile")), "all:\n"));
    QVERIFY(writeFile(source, "a\nmark\nb\nmark\n"));
    MainWindowFixture main;
    TForm1 &form = *main.window();
    form.resize(800, 600);
    QVERIFY(main.show());
    TFormEdit *editor = form.openFile(source);
    form.commands().CcPath = FakeTool::command();
    tool.setOutput("main.c(1): Error: e\nmain.c(3): Error: f");
    main.trigger("CompileC1");
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const auto caretLineAfter = [&](Qt::KeyboardModifiers modifiers) {
        editor->RichEdit1->setFocus();
        QTest::keyClick(editor->RichEdit1, Qt::Key_F8, modifiers);
        int line = -1, index = -1;
        editor->RichEdit1->getCursorPosition(&line, &index);
        return line + 1;
    };
    QCOMPARE(caretLineAfter(Qt::NoModifier), 1);

    // The panel opens on the project of the file, a folder above it.
    main.trigger("Findinfiles1");
    auto *panel = form.findChild<FindInFilesPanel *>();
    QVERIFY(panel && panel->isVisible());
    auto *text = panel->findChild<QLineEdit *>(QStringLiteral("FindText"));
    QCOMPARE(panel->findChild<QLineEdit *>(QStringLiteral("FindFolder"))->text(), QDir(project.path()).absolutePath());
    text->setText(QStringLiteral("mark"));
    QTest::keyClick(text, Qt::Key_Return);
    QTRY_VERIFY(!panel->isSearching());
    QCOMPARE(panel->results()->matchCount(), 2);
    QCOMPARE(caretLineAfter(Qt::NoModifier), 2);
    QCOMPARE(caretLineAfter(Qt::NoModifier), 4);
    QCOMPARE(caretLineAfter(Qt::ShiftModifier), 2);

    // A new run takes F8 back to the Output pane...
    main.trigger("CompileC1");
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(caretLineAfter(Qt::NoModifier), 1);
    QCOMPARE(caretLineAfter(Qt::NoModifier), 3);
    // ...and going to a result takes it to the results again.
    SearchResultsView *results = panel->results();
    results->setFocus();
    results->setCurrentIndex(results->model()->index(0, 0, results->model()->index(0, 0)));
    QTest::keyClick(results, Qt::Key_Return);
    QCOMPARE(caretLineAfter(Qt::NoModifier), 4);
}

QTEST_MAIN(TestFindInFilesMenu)
#include "test_findinfilesmenu.moc"
