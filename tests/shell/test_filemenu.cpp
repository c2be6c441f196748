// The File menu: New, Open, Save, Save As, Close, and the question that protects unsaved work.
#include "support/files.h"
#include "support/hostilenames.h"
#include "support/mainwindow.h"
#include "editing/diskchangebar.h"
#include "editing/formedit.h"

#include <QDateTime>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Each slot runs between init and cleanup, which rebuild the temporary folder and the main window
// fixture, so no test sees another test's files, windows, queued answers or faults.
class TestFileMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newMakesAnEmptyActiveWindow();
    void openCancelledChangesNothing();
    void openMakesANamedWindowAndRemembersTheFilter();
    void openingTwiceGivesTwoWindows();
    void openUnreadableFileLeavesAnEmptyWindow();
    void saveNamedWritesWithoutDialog();
    void saveUnnamedGoesThroughSaveAs();
    void saveAsOffersTheLastSaveAsName();
    void saveAsProbeFailureChangesNothing_data();
    void saveAsProbeFailureChangesNothing();
    void saveAsOverwritesAndWritesEmptyDocuments();
    void failedSaveKeepsFlagsAndOldFile();
    void failedWriteBackSaysTheFileMayBeDamaged();
    void saveTellsAnotherWindowOnTheSameFile();
    void commandsWithoutAnEditorDoNothing();
    void closeWithoutWindowStillReports();
    void closingAsksOnlyForRealChanges_data();
    void closingAsksOnlyForRealChanges();
    void quitAsksOnceForEachChangedDocument();
    void namesWithSpecialCharactersRoundTrip_data();
    void namesWithSpecialCharactersRoundTrip();

private:
    // Valid only between init and cleanup, since cleanup resets m_main and the window goes with
    // it.
    TForm1 *window() const { return m_main->window(); }
    // The name is joined as given and never checked, so "no/such/folder/x.c" gives a path through
    // folders that do not exist, which the probe rows rely on.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    TFormEdit *typedEditor(const QString &text);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindowFixture> m_main;
};

// The folder is made before the fixture, and the window is shown, so the active-editor lookups and
// typed keys in the tests reach live widgets.
void TestFileMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_main = std::make_unique<MainWindowFixture>();
    // Unsaved work is kept unless a test answers otherwise.
    m_main->unqueuedAnswer = SaveAnswer::Cancel;
    m_main->window()->show();
}

void TestFileMenu::cleanup()
{
    // The window and its editors go first, while the folder their files came from still exists;
    // the folder is removed after.
    m_main.reset();
    m_dir.reset();
}

// The editor is created as a child of the main window and typed into, so it starts Modified with
// real changes; tests never delete it, and a newly made editor is the one the menu commands act
// on.
TFormEdit *TestFileMenu::typedEditor(const QString &text)
{
    auto *editor = new TFormEdit(window());
    QTest::keyClicks(editor->RichEdit1, text);
    return editor;
}

void TestFileMenu::newMakesAnEmptyActiveWindow()
{
    // Panel 1 is set first so the last check can show that New leaves it alone instead of
    // refreshing it.
    window()->setModifiedIndicator(QStringLiteral("Modified"));
    m_main->trigger("New1");
    m_main->trigger("New1");
    // New never reuses a window: two triggers give two subwindows, and the later one is active.
    QCOMPARE(window()->mdiArea()->subWindowList().size(), 2);
    TFormEdit *editor = window()->activeEditor();
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QVERIFY(!editor->Modified());
    QCOMPARE(editor->textBytes(), QByteArray());
    QCOMPARE(m_main->panel(2), QStringLiteral("New window created."));
    QCOMPARE(m_main->panel(1), QStringLiteral("Modified"));
}

// No dialog answer is queued; the checks expect the one dialog shown to end cancelled, with no
// window made, the status untouched, and the dialog keeping filter entry 1 and an empty name.
void TestFileMenu::openCancelledChangesNothing()
{
    window()->ShowStatus(QStringLiteral("before"));
    m_main->trigger("Open1");
    QCOMPARE(m_main->dialogs.size(), 1);
    QCOMPARE(window()->mdiArea()->subWindowList().size(), 0);
    QCOMPARE(m_main->panel(2), QStringLiteral("before"));
    QCOMPARE(window()->OpenDialog1.FilterIndex, 1);
    QCOMPARE(window()->OpenDialog1.FileName, QString());
}

void TestFileMenu::openMakesANamedWindowAndRemembersTheFilter()
{
    const QString fileName = path(QStringLiteral("shmup.c"));
    QVERIFY(writeFile(fileName, "int x;\n"));
    window()->ShowStatus(QStringLiteral("before"));
    // The third argument is the filter entry the answer picks; the second run reads it back from
    // FilterIndex as 3.
    m_main->answerDialogs(true, fileName, 3);
    m_main->trigger("Open1");
    // Compared verbatim: each entry carries its pattern twice, once in the label and once in the
    // parentheses added after it.
    QCOMPARE(window()->OpenDialog1.nameFilters(),
             QStringList({"C files (*.c) (*.c)", "Assembler files (*.s, *.asm) (*.s *.asm)", "All files (*.*) (*)"}));
    TFormEdit *editor = window()->activeEditor();
    QCOMPARE(editor->Caption(), fileName);
    QCOMPARE(editor->subWindow()->windowTitle(), fileName);
    QCOMPARE(editor->textBytes(), QByteArray("int x;\n"));
    QVERIFY(!editor->Untitled());
    QVERIFY(!editor->Modified());
    // A successful open writes nothing to status panel 2, so the earlier text stays.
    QCOMPARE(m_main->panel(2), QStringLiteral("before"));

    // The next run starts on the entry and the name chosen last; a cancelled run keeps them.
    m_main->answerDialogs(false, QString());
    m_main->trigger("Open1");
    // The dialog of the second run is offered the name chosen in the first.
    QCOMPARE(m_main->dialogs.last().FileName, fileName);
    QCOMPARE(window()->OpenDialog1.FilterIndex, 3);
    QCOMPARE(window()->OpenDialog1.FileName, fileName);
}

// Opening a file that is already open is not refused or merged: each Open makes its own window
// with the same path as title.
void TestFileMenu::openingTwiceGivesTwoWindows()
{
    const QString fileName = path(QStringLiteral("lib.asm"));
    QVERIFY(writeFile(fileName, "  lda #1\n"));
    m_main->answerDialogs(true, fileName);
    m_main->trigger("Open1");
    m_main->trigger("Open1");
    const QList<QMdiSubWindow *> windows = window()->mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->windowTitle(), fileName);
    QCOMPARE(windows[1]->windowTitle(), fileName);
}

// The window for the file is made before the read fails and stays as an untitled "New File"; the
// failure shows one box and leaves panel 2 as it was.
void TestFileMenu::openUnreadableFileLeavesAnEmptyWindow()
{
    const QString fileName = path(QStringLiteral("does-not-exist.c"));
    m_main->answerDialogs(true, fileName);
    window()->ShowStatus(QStringLiteral("before"));
    m_main->trigger("Open1");
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(m_main->boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(fileName));
    QCOMPARE(m_main->boxes[0].caption, QStringLiteral("Ostrel"));
    TFormEdit *editor = window()->activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QCOMPARE(m_main->panel(2), QStringLiteral("before"));
}

// The file has a CRLF ending and the caret starts at the beginning, so typing "new " gives "new
// old\r\n" on disk: the existing line ending is written back byte for byte.
void TestFileMenu::saveNamedWritesWithoutDialog()
{
    const QString fileName = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(fileName, "old\r\n"));
    TFormEdit *editor = window()->openFile(fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("new "));
    QCOMPARE(m_main->panel(1), QStringLiteral("Modified"));
    m_main->trigger("Save1");
    // A named editor saves straight to its caption, with no dialog shown.
    QVERIFY(m_main->dialogs.isEmpty());
    QCOMPARE(readFile(fileName), QByteArray("new old\r\n"));
    QVERIFY(!editor->Modified());
    QVERIFY(!editor->hasRealChanges());
    // The cleared indicator is a single space, not an empty string.
    QCOMPARE(m_main->panel(1), QStringLiteral(" "));
}

void TestFileMenu::saveUnnamedGoesThroughSaveAs()
{
    TFormEdit *editor = typedEditor(QStringLiteral("hello"));
    const QString fileName = path(QStringLiteral("hello.c"));
    m_main->answerDialogs(true, fileName);
    m_main->trigger("Save1");
    QCOMPARE(readFile(fileName), QByteArray("hello"));
    QCOMPARE(editor->Caption(), fileName);
    QVERIFY(!editor->Untitled());
    QVERIFY(editor->Modified()); // Save As leaves the flag, and the indicator shows it
    QCOMPARE(m_main->panel(1), QStringLiteral("Modified"));
    // Modified and real changes are tracked apart: after Save As the flag stays set while the
    // real-change state clears.
    QVERIFY(!editor->hasRealChanges());

    // Cancelled the second time: nothing written, the indicator still refreshed.
    TFormEdit *other = typedEditor(QStringLiteral("x"));
    // Without this stale text, the last check could not tell a refresh from the "Modified" left
    // over from before.
    window()->setModifiedIndicator(QStringLiteral("stale"));
    m_main->answerDialogs(false, QString());
    m_main->trigger("Save1");
    QVERIFY(other->Untitled());
    QCOMPARE(m_main->panel(1), QStringLiteral("Modified"));
}

// Save As offers the name last chosen in Save As, never the editor's own caption, and moves the
// editor to the new name without touching the file it came from.
void TestFileMenu::saveAsOffersTheLastSaveAsName()
{
    const QString opened = path(QStringLiteral("opened.c"));
    QVERIFY(writeFile(opened, "x"));
    TFormEdit *editor = window()->openFile(opened);
    const QString first = path(QStringLiteral("first.c"));
    m_main->answerDialogs(true, first);
    m_main->trigger("SaveAs1");
    QCOMPARE(m_main->dialogs.last().FileName, QString()); // never the caption
    QCOMPARE(editor->Caption(), first);
    QCOMPARE(readFile(opened), QByteArray("x")); // the old file is left as it was
    // A second editor on the old file gets a caption other than "first", yet its Save As still
    // offers "first": the remembered name belongs to the window, not to each editor.
    window()->openFile(opened);
    m_main->answerDialogs(false, QString());
    m_main->trigger("SaveAs1");
    QCOMPARE(m_main->dialogs.last().FileName, first);
}

// Three targets that cannot be created as files: an existing folder, a path below a regular file,
// and a path through folders that do not exist.
void TestFileMenu::saveAsProbeFailureChangesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder in place of the file") << "folder";
    QTest::newRow("under a regular file") << "plain.txt/x.c";
    QTest::newRow("missing folder") << "no/such/folder/x.c";
}

void TestFileMenu::saveAsProbeFailureChangesNothing()
{
    QFETCH(QString, target);
    // Both obstacles are made for every row, even when the row targets only one of them.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(writeFile(path(QStringLiteral("plain.txt")), "plain"));
    TFormEdit *editor = typedEditor(QStringLiteral("text"));
    m_main->answerDialogs(true, path(target));
    m_main->trigger("SaveAs1");
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(m_main->boxes[0].text, QStringLiteral("Can't open file to write in it"));
    QCOMPARE(m_main->boxes[0].caption, QStringLiteral("Save file error"));
    QCOMPARE(m_main->boxes[0].icon, MessageIcon::Warning);
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QCOMPARE(readFile(path(QStringLiteral("plain.txt"))), QByteArray("plain"));
    // Only the two entries made above remain: the failed probe created no folder, no temporary
    // file and no target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"folder", "plain.txt"}));
}

// An existing, longer file is replaced whole, so no tail of the old content is left after "new",
// and no box is shown.
void TestFileMenu::saveAsOverwritesAndWritesEmptyDocuments()
{
    const QString existing = path(QStringLiteral("existing.s"));
    QVERIFY(writeFile(existing, "a much longer old content\n"));
    typedEditor(QStringLiteral("new"));
    m_main->answerDialogs(true, existing);
    m_main->trigger("SaveAs1");
    QVERIFY(m_main->boxes.isEmpty());
    QCOMPARE(readFile(existing), QByteArray("new"));

    // A fresh editor with nothing typed is now active, so Save As writes zero bytes.
    new TFormEdit(window());
    const QString empty = path(QStringLiteral("empty.c"));
    m_main->answerDialogs(true, empty);
    m_main->trigger("SaveAs1");
    // readFile gives "<missing>" for an absent file, so an empty array here proves the file was
    // created and is empty.
    QCOMPARE(readFile(empty), QByteArray());
}

// A failed save leaves the old file, both change flags and the indicator as they were, unlike a
// cancelled Save As, which still refreshes panel 1.
void TestFileMenu::failedSaveKeepsFlagsAndOldFile()
{
    const QString fileName = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(fileName, "old"));
    TFormEdit *editor = window()->openFile(fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("new"));
    window()->setModifiedIndicator(QStringLiteral("stale"));
    // Only the Commit step is made to fail; the file on disk still reads "old" afterwards.
    m_main->writeFaults.failAt(WriteStep::Commit);
    m_main->trigger("Save1");
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(m_main->boxes[0].text, QStringLiteral("Erreur d'écriture dans le flux."));
    QCOMPARE(readFile(fileName), QByteArray("old"));
    QVERIFY(editor->Modified());
    QVERIFY(editor->hasRealChanges());
    QCOMPARE(m_main->panel(1), QStringLiteral("stale"));

    // Save As: probe passes, the write fails; caption and flags stay.
    const QString other = path(QStringLiteral("other.c"));
    // The Commit fault set above is still active, which is why this Save As fails too and the box
    // count reaches 2; no file is left at the new name.
    m_main->answerDialogs(true, other);
    m_main->trigger("SaveAs1");
    QCOMPARE(m_main->boxes.size(), 2);
    QCOMPARE(editor->Caption(), fileName);
    QVERIFY(!QFileInfo::exists(other));
}

void TestFileMenu::failedWriteBackSaysTheFileMayBeDamaged()
{
    const QString fileName = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(fileName, "old"));
    TFormEdit *editor = window()->openFile(fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("new"));
    // Written in place, as in a folder that takes no new file; that write fails, and so does
    // writing the old bytes back.
    m_main->writeFaults.failing = [](WriteStep step, int) {
        // The step is failed when this returns true; the int argument is ignored, so every attempt
        // at these three steps fails.
        return step == WriteStep::Temporary || step == WriteStep::Write || step == WriteStep::WriteBack;
    };
    m_main->trigger("Save1");
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(m_main->boxes[0].text, QStringLiteral("Erreur d'écriture dans le flux: %1 may be damaged, as its old "
                                                   "contents could not be written back. Your text stays in the "
                                                   "editor, unsaved.")
                                        .arg(fileName));
    // Unlike the plain write error, this case is reported as Critical and names the file that may
    // be damaged.
    QCOMPARE(m_main->boxes[0].icon, MessageIcon::Critical);
    // The caret started at the beginning, so "new" sits before "old" and stays in the editor
    // unsaved.
    QCOMPARE(editor->textBytes(), QByteArray("newold"));
    QVERIFY(editor->Modified());
    QVERIFY(editor->hasRealChanges());
}

void TestFileMenu::saveTellsAnotherWindowOnTheSameFile()
{
    const QString fileName = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(fileName, "one\ntwo\nthree\n"));
    // Written an hour ago: the save that follows gives it another time.
    QFile file(fileName);
    // QFileDevice::setFileTime works only on an open file, hence the open; a time an hour back
    // cannot be mistaken for the save's own, even where the file system keeps times coarsely.
    QVERIFY(file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    TFormEdit *first = window()->openFile(fileName);
    TFormEdit *second = window()->openFile(fileName);
    // The second editor was opened last and is active, so Save1 saves its text; focus makes the
    // typed keys land in it.
    second->RichEdit1->setFocus();
    QTest::keyClicks(second->RichEdit1, QStringLiteral("second "));
    m_main->trigger("Save1");
    // The other window learns of it at once, and its own save asks.
    QCOMPARE(first->diskChangeBar()->note(), QStringLiteral("This file was changed on disk."));
    // The editor that saved shows no note about its own write.
    QVERIFY(second->diskChangeBar()->isHidden());
    // The first editor is made active so the next Save acts on it.
    window()->mdiArea()->setActiveSubWindow(first->subWindow());
    first->RichEdit1->setFocus();
    QTest::keyClicks(first->RichEdit1, QStringLiteral("first "));
    m_main->trigger("Save1");
    QCOMPARE(m_main->confirmations.size(), 1);
    // The file still holds the second editor's text, so with no answer queued the first editor's
    // save stopped at the confirmation and wrote nothing.
    QCOMPARE(readFile(fileName), QByteArray("second one\ntwo\nthree\n"));
}

// With no editor open, Save and Save As do nothing, even with an accepting answer queued: no
// dialog, no box, no file.
void TestFileMenu::commandsWithoutAnEditorDoNothing()
{
    m_main->answerDialogs(true, path(QStringLiteral("x.c")));
    m_main->trigger("Save1");
    m_main->trigger("SaveAs1");
    QVERIFY(m_main->dialogs.isEmpty());
    QVERIFY(m_main->boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("x.c"))));
}

void TestFileMenu::closeWithoutWindowStillReports()
{
    m_main->trigger("Close1");
    QCOMPARE(m_main->panel(2), QStringLiteral("Window destroyed."));
}

// Three ways of closing times six cases gives eighteen rows; the "save" row, for example, answers
// Save, accepts the dialog, is asked, closes and leaves "abc" in saved.c.
void TestFileMenu::closingAsksOnlyForRealChanges_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");      // empty: nothing typed; "ab<undo>": typed then undone
    // Stored as int and turned back into SaveAnswer when queued, so the column needs no registered
    // metatype.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogAccepts");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("fileAfter");

    const QStringList ways = {"close box", "ctrl+f4", "file close"};
    for (const QString &way : ways) {
        const QByteArray w = way.toLatin1();
        // "<missing>" is what readFile gives for an absent file, compared with the target after
        // closing.
        QTest::newRow(w + ", no change") << way << "" << int(SaveAnswer::Cancel) << true << false << true << QByteArray("<missing>");
        QTest::newRow(w + ", typed then undone") << way << "<undo>" << int(SaveAnswer::Cancel) << true << false << true << QByteArray("<missing>");
        QTest::newRow(w + ", discard") << way << "abc" << int(SaveAnswer::Discard) << true << true << true << QByteArray("<missing>");
        QTest::newRow(w + ", cancel") << way << "abc" << int(SaveAnswer::Cancel) << true << true << false << QByteArray("<missing>");
        QTest::newRow(w + ", save") << way << "abc" << int(SaveAnswer::Save) << true << true << true << QByteArray("abc");
        // Choosing Save and then cancelling the dialog keeps the editor open and writes nothing.
        QTest::newRow(w + ", save, dialog cancelled") << way << "abc" << int(SaveAnswer::Save) << false << true << false << QByteArray("<missing>");
    }
}

void TestFileMenu::closingAsksOnlyForRealChanges()
{
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogAccepts);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QByteArray, fileAfter);

    // Ctrl+F4 reaches the window's shortcut only when the window is active, so the test waits for
    // that first.
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    // The guard turns null once the editor is deleted, which the check after closing waits for.
    QPointer<TFormEdit> editor = new TFormEdit(window());
    if (typed == QLatin1String("<undo>")) {
        QTest::keyClicks(editor->RichEdit1, QStringLiteral("ab"));
        // After the undo the flag stays set while the text is back to empty, the case where no
        // question must be asked.
        editor->RichEdit1->undo();
    } else {
        QTest::keyClicks(editor->RichEdit1, typed);
    }
    // Any typing, even undone, must leave the editor Modified, so rows without a question show
    // that the question follows real changes rather than the flag.
    QVERIFY(editor->Modified() || typed.isEmpty());
    m_main->answers << SaveAnswer(answer);
    const QString target = path(QStringLiteral("saved.c"));
    m_main->answerDialogs(saveDialogAccepts, target);
    window()->ShowStatus(QStringLiteral("before"));

    if (way == QLatin1String("close box"))
        editor->subWindow()->close();
    else if (way == QLatin1String("ctrl+f4"))
        QTest::keyClick(editor->RichEdit1, Qt::Key_F4, Qt::ControlModifier);
    else
        m_main->trigger("Close1");

    // The question names the editor by its caption, "New File" for an untitled editor.
    QCOMPARE(m_main->questions, asked ? QStringList{QStringLiteral("New File")} : QStringList());
    // The editor may go only once the event loop has run, so the check retries until it times out.
    QTRY_COMPARE(editor.isNull(), closed);
    QCOMPARE(m_main->panel(2), closed ? QStringLiteral("Window destroyed.") : QStringLiteral("before"));
    QCOMPARE(readFile(target), fileAfter);
}

// Three editors: a named one with a change, an untouched one, and an untitled one with typing.
void TestFileMenu::quitAsksOnceForEachChangedDocument()
{
    const QString named = path(QStringLiteral("named.c"));
    QVERIFY(writeFile(named, "old"));
    TFormEdit *first = window()->openFile(named);
    QTest::keyClicks(first->RichEdit1, QStringLiteral("1"));
    new TFormEdit(window()); // unchanged: no question
    TFormEdit *third = typedEditor(QStringLiteral("3"));
    Q_UNUSED(third);

    // Save the first, cancel at the second: the program stays, the first was saved.
    m_main->answers = {SaveAnswer::Save, SaveAnswer::Cancel};
    QVERIFY(!window()->close());
    // The untouched editor is skipped: only the two changed ones are asked about, in the order
    // they were made, and Cancel on the second keeps the window.
    QCOMPARE(m_main->questions, QStringList({named, QStringLiteral("New File")}));
    QVERIFY(window()->isVisible());
    // The caret started at the beginning, so "1" was written before "old".
    QCOMPARE(readFile(named), QByteArray("1old"));

    // A failed save under the question keeps the program too.
    QTest::keyClicks(first->RichEdit1, QStringLiteral("2"));
    // The failed save under the question refuses the close and ends the round: only the named
    // editor is asked, and the untitled one is never reached.
    m_main->writeFaults.failAt(WriteStep::Write);
    m_main->questions.clear();
    m_main->answers = {SaveAnswer::Save};
    QVERIFY(!window()->close());
    QCOMPARE(m_main->questions, QStringList{named});
    QCOMPARE(m_main->boxes.size(), 1);
    QCOMPARE(readFile(named), QByteArray("1old"));

    // An empty function clears the fault, so the later closes write normally.
    m_main->writeFaults.failing = {};
    m_main->questions.clear();
    m_main->answers = {SaveAnswer::Discard, SaveAnswer::Discard};
    // Two Discards let the window close, and discarding leaves the file as last saved.
    QVERIFY(window()->close());
    QCOMPARE(m_main->questions.size(), 2);
    QCOMPARE(readFile(named), QByteArray("1old"));
}

void TestFileMenu::namesWithSpecialCharactersRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    // One row per name from hostileFileNames, tagged with that entry's tag.
    for (const HostileName &hostile : hostileFileNames())
        QTest::newRow(hostile.tag) << hostile.name;
}

void TestFileMenu::namesWithSpecialCharactersRoundTrip()
{
    QFETCH(QString, name);
    const QString fileName = path(name);
    QVERIFY(writeFile(fileName, "nop\n"));
    m_main->answerDialogs(true, fileName);
    m_main->trigger("Open1");
    TFormEdit *editor = window()->activeEditor();
    QCOMPARE(editor->Caption(), fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral(";"));
    m_main->trigger("Save1");
    QCOMPARE(readFile(fileName), QByteArray(";nop\n"));
    // QDir::Files leaves out folders; exactly one file with the same name shows the save wrote
    // back in place, with no renamed or extra file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
}

QTEST_MAIN(TestFileMenu)
#include "test_filemenu.moc"
