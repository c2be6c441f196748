// Find and Replace in files from the panel: results grouped by file as they come, a result leading
// to its line and column, open documents searched and changed in their edited text, faults of
// the fields shown under them with nothing run, and Replace all with its preview: unticked lines
// left, one undo step per open document, closed files written, files changed on disk since the
// search and files that cannot be written named.
#include "support/editorhost.h"
#include "support/files.h"
#include "support/foldergate.h"
#include "support/modalanswer.h"
#include "support/writefaults.h"
#include "workspace/findinfilespanel.h"
#include "workspace/searchresultsview.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// A small project: sources in two folders and a file the default patterns leave out.
const struct { const char *path, *bytes; } fixtureFiles[] = {
    {"main.c", "int score;\nvoid add(void)\n{\n    score = score + 1;\n}\n"},
    {"sub/ship.h", "#define SHIP_SCORE 3\nextern int score;\n"},
    {"sub/other.s", "  lda #0\n"},
    {"notes.txt", "score\n"},
};

// The rows of the results: each file's row, then its matches, indented.
QStringList shownRows(const SearchResultsView *view)
{
    QStringList rows;
    const QAbstractItemModel *model = view->model();
    // Each top-level row is a file; that file's matches are its children.
    for (int file = 0; file < model->rowCount(); ++file) {
        const QModelIndex fileIndex = model->index(file, 0);
        rows << fileIndex.data().toString();
        for (int match = 0; match < model->rowCount(fileIndex); ++match)
            rows << "  " + model->index(match, 0, fileIndex).data().toString();
    }
    return rows;
}

// Returns the caret as a 1-based line and column, matching the line numbers shown in result rows.
QPair<int, int> caretOf(TFormEdit *editor)
{
    int line = 0;
    int index = 0;
    editor->RichEdit1->getCursorPosition(&line, &index);
    return {line + 1, index + 1};
}
} // namespace

class TestFindInFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh tree for each test, so files written or replaced by one test do not reach the
        // next.
        m_tree = std::make_unique<QTemporaryDir>();
        for (const auto &file : fixtureFiles) {
            // Creates sub/ before ship.h and other.s are written into it.
            QDir(m_tree->path()).mkpath(QFileInfo(file.path).path());
            QVERIFY(writeFile(path(file.path), file.bytes));
        }
        m_host = std::make_unique<FakeEditorHost>();
        m_panel = new FindInFilesPanel(m_host->editorWindows(), m_host->window());
        // Docked so that the panel is shown along with the host window.
        m_host->window()->addDockWidget(Qt::BottomDockWidgetArea, m_panel);
        QVERIFY(m_host->show());
        // Every search starts in the fixture tree unless a test changes the folder.
        field("FindFolder")->setText(m_tree->path());
    }
    void cleanup()
    {
        m_host.reset();
        m_tree.reset();
    }

    void resultsGroupedByFileLeadToTheirLine()
    {
        // The open document's unsaved text is searched, not its file.
        QVERIFY(writeFile(path("sub/tiles.c"), QByteArray("\0\1score", 7)));
        TFormEdit *main = m_host->open(path("main.c"));
        main->RichEdit1->insertAt(QStringLiteral("static int score2;\n"), 1, 0);
        QVERIFY(search("score", "FindWholeWord"));
        QCOMPARE(shownRows(m_panel->results()),
                 (QStringList{"main.c (3)", "  main.c:1: int score;", "  main.c:5:     score = score + 1;",
                              "  main.c:5:     score = score + 1;", "sub/ship.h (1)", "  sub/ship.h:2: extern int score;"}));
        // 3 matches in main.c plus 1 in ship.h gives 4. The file with a leading zero byte is named
        // as skipped for being binary.
        QCOMPARE(summary(), QStringLiteral("4 matches in 2 of 3 files searched. Skipped: %1 (binary).").arg(path("sub/tiles.c")));

        // Return on a result opens its file with the caret on the match.
        SearchResultsView *view = m_panel->results();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0, view->model()->index(1, 0)));
        QTest::keyClick(view, Qt::Key_Return);
        TFormEdit *ship = m_host->editorWindows().find(path("sub/ship.h"));
        QVERIFY(ship);
        QCOMPARE(m_host->editorWindows().active(), ship);
        // 'extern int ' is 11 characters, so score begins in column 12.
        QCOMPARE(caretOf(ship), qMakePair(2, 12));
        // Stepping goes on from the current result, round to the first.
        QVERIFY(m_panel->next());
        QCOMPARE(m_host->editorWindows().active(), main);
        QCOMPARE(caretOf(main), qMakePair(1, 5));
        QVERIFY(m_panel->previous());
        QCOMPARE(caretOf(ship), qMakePair(2, 12));
        QVERIFY(m_panel->previous());
        QCOMPARE(m_host->editorWindows().active(), main);
        QCOMPARE(caretOf(main), qMakePair(5, 13));
    }

    // The first file's results are in the view while the walk is held at a folder; Stop ends it.
    void resultsComeWhileTheSearchRunsAndStopEndsIt()
    {
        // Holds the walk when it reaches sub, so main.c has been searched but nothing inside sub
        // has.
        FolderGate gate(path("sub"));
        field("FindText")->setText(QStringLiteral("score"));
        QVERIFY(m_panel->find());
        auto *stop = m_panel->findChild<QPushButton *>(QStringLiteral("StopButton"));
        QVERIFY(gate.waitUntilReached());
        // QTRY waits for the results to come in while the search is still running.
        QTRY_COMPARE(m_panel->results()->files(), QStringList{path("main.c")});
        QVERIFY(m_panel->isSearching());
        QVERIFY(stop->isEnabled());
        stop->click();
        // The gate is opened after the click, so the held walk can go on and finish under the
        // stop.
        gate.open();
        QTRY_VERIFY(!m_panel->isSearching());
        QVERIFY(!stop->isEnabled());
        QVERIFY2(summary().endsWith(QLatin1String("; stopped before the end.")), qPrintable(summary()));
    }

    void fieldFaultsShownUnderThemNothingRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QString>("errorLabel");
        // Each row breaks one field: an unbalanced parenthesis in a regular expression, empty
        // text, a folder that does not exist, or an unclosed bracket in a pattern.
        QTest::newRow("invalid regular expression") << "score(" << true << "" << "*.c" << "FindTextError";
        QTest::newRow("nothing to find") << "" << false << "" << "*.c" << "FindTextError";
        QTest::newRow("no such folder") << "score" << false << "/no/such/folder" << "*.c" << "FindFolderError";
        QTest::newRow("invalid file pattern") << "score" << false << "" << "*.[c" << "FindFilePatternsError";
    }
    void fieldFaultsShownUnderThemNothingRun()
    {
        QFETCH(QString, text);
        QFETCH(bool, regularExpression);
        QFETCH(QString, folder);
        QFETCH(QString, patterns);
        QFETCH(QString, errorLabel);
        // A good search first, so there are results and a summary that the refused search must
        // leave as they are.
        QVERIFY(search("score"));
        const QStringList before = shownRows(m_panel->results());
        const QString summaryBefore = summary();
        field("FindText")->setText(text);
        m_panel->findChild<QCheckBox *>(QStringLiteral("FindRegularExpression"))->setChecked(regularExpression);
        if (!folder.isEmpty())
            field("FindFolder")->setText(folder);
        field("FindFilePatterns")->setText(patterns);
        QVERIFY(!m_panel->find());
        QVERIFY(!m_panel->isSearching());
        // Exactly the label under the faulty field is shown; the other two stay hidden.
        for (const char *name : {"FindTextError", "FindFolderError", "FindFilePatternsError"}) {
            auto *label = m_panel->findChild<QLabel *>(QLatin1String(name));
            QCOMPARE(label->isVisible(), errorLabel == QLatin1String(name));
        }
        QVERIFY(!m_panel->findChild<QLabel *>(errorLabel)->text().isEmpty());
        QCOMPARE(shownRows(m_panel->results()), before);
        QCOMPARE(summary(), summaryBefore);
        // Mended, it runs and the fault goes.
        field("FindText")->setText(QStringLiteral("score"));
        field("FindFolder")->setText(m_tree->path());
        // The patterns are reset too, since two of the rows changed them.
        field("FindFilePatterns")->setText(QStringLiteral("*.c *.h"));
        QVERIFY(search("score"));
        QVERIFY(!m_panel->findChild<QLabel *>(errorLabel)->isVisible());
    }

    void replacesWhatStaysTicked()
    {
        // Matched by the search; it is then rewritten before the replace.
        QVERIFY(writeFile(path("sub/more.c"), "score\n"));
        TFormEdit *main = m_host->open(path("main.c"));
        main->RichEdit1->insertAt(QStringLiteral("// score\n"), 0, 0); // unsaved: replaced in the document
        const QByteArray edited = main->textBytes();
        // main.c is searched in its edited text, so its lines are counted after the inserted
        // comment line.
        QVERIFY(search("score", "FindWholeWord"));
        // Another program writes a file between the search and the replace.
        QVERIFY(writeFile(path("sub/more.c"), "score score\n"));
        field("ReplaceText")->setText(QStringLiteral("points"));
        QStringList listed;
        // The click opens the preview as a modal dialog, and answerModal hands that dialog to the
        // second callback to answer.
        QVERIFY(answerModal([&] { m_panel->findChild<QPushButton *>(QStringLiteral("ReplaceAllButton"))->click(); },
                            [&](QWidget *preview) {
                                auto *changes = preview->findChild<QTreeWidget *>(QStringLiteral("Changes"));
                                for (int i = 0; i < changes->topLevelItemCount(); ++i) {
                                    QTreeWidgetItem *file = changes->topLevelItem(i);
                                    for (int j = 0; j < file->childCount(); ++j)
                                        listed << file->text(0) + ':' + file->child(j)->text(0) + ": " + file->child(j)->text(2);
                                }
                                // Line 5 of main.c stays as it is.
                                changes->topLevelItem(0)->child(2)->setCheckState(0, Qt::Unchecked);
                                preview->findChild<QPushButton *>(QStringLiteral("ReplaceButton"))->click();
                            }));
        // sub/more.c is not among the listed changes. Each listed entry shows the line as it would
        // read after the replace.
        QCOMPARE(listed, (QStringList{"main.c:1: // points", "main.c:2: int points;", "main.c:5:     points = points + 1;",
                                      "sub/ship.h:2: extern int points;"}));
        QCOMPARE(main->textBytes(), QByteArray("// points\nint points;\nvoid add(void)\n{\n    score = score + 1;\n}\n"));
        QVERIFY(main->hasRealChanges()); // changed, not saved
        // The open document is changed in the editor only; its file on disk still holds the
        // fixture text.
        QCOMPARE(readFile(path("main.c")), QByteArray(fixtureFiles[0].bytes));
        main->RichEdit1->undo(); // one step takes the whole replace back
        QCOMPARE(main->textBytes(), edited);
        // ship.h was not open, so it is written straight to disk.
        QCOMPARE(readFile(path("sub/ship.h")), QByteArray("#define SHIP_SCORE 3\nextern int points;\n"));
        // more.c changed on disk after the search, so it is left untouched and named in the
        // summary.
        QCOMPARE(readFile(path("sub/more.c")), QByteArray("score score\n"));
        QCOMPARE(summary(), QStringLiteral("Replaced 3 places in 2 files. Skipped, changed since the search: %1.")
                                .arg(path("sub/more.c")));
    }

    void replaceNamesAFileThatCannotBeWritten()
    {
        QVERIFY(search("score", "FindWholeWord"));
        field("ReplaceText")->setText(QStringLiteral("points"));
        WriteFaults faults;
        // Every file's Write step fails, whatever the second argument is. Neither file is open, so
        // both must be written to disk and both fail.
        faults.failing = [](WriteStep step, int) { return step == WriteStep::Write; };
        QVERIFY(answerModal([&] { m_panel->replaceAll(); }, [](QWidget *preview) {
            preview->findChild<QPushButton *>(QStringLiteral("ReplaceButton"))->click();
        }));
        // Neither file's content changes when its write fails.
        QCOMPARE(readFile(path("main.c")), QByteArray(fixtureFiles[0].bytes));
        QCOMPARE(readFile(path("sub/ship.h")), QByteArray(fixtureFiles[1].bytes));
        // Nothing counts as replaced, and each file that could not be written is named along with
        // its fault.
        QVERIFY2(summary().startsWith(QStringLiteral("Replaced 0 places in 0 files. Not written: %1: ").arg(path("main.c"))),
                 qPrintable(summary()));
        QVERIFY(summary().contains(path("sub/ship.h")));
    }

private:
    // Joins a fixture-relative name onto the temporary tree.
    QString path(const char *name) const { return QDir(m_tree->path()).filePath(QLatin1String(name)); }
    QLineEdit *field(const char *name) const { return m_panel->findChild<QLineEdit *>(QLatin1String(name)); }
    QString summary() const { return m_panel->findChild<QLabel *>(QStringLiteral("FindSummary"))->text(); }

    // Runs a search to its end, with the option box named ticked.
    bool search(const char *text, const char *option = nullptr)
    {
        field("FindText")->setText(QLatin1String(text));
        if (option)
            m_panel->findChild<QCheckBox *>(QLatin1String(option))->setChecked(true);
        // Returns false if find() refuses to start, or if the search is still running after 10
        // seconds. A ticked option stays ticked for any later search in the same test.
        return m_panel->find() && QTest::qWaitFor([&] { return !m_panel->isSearching(); }, 10000);
    }

    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<FakeEditorHost> m_host;
    // Docked in the host's window, which deletes it when the host is reset.
    FindInFilesPanel *m_panel = nullptr;
};

QTEST_MAIN(TestFindInFiles)
#include "test_findinfiles.moc"
