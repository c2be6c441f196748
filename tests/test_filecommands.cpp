// The File menu: New, Open, Save, Save As, Close, and the question that protects unsaved work.
#include "editing/formedit.h"
#include "platform/filedialog.h"
#include "core/filestore.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <Qsci/qsciscintilla.h>

// Qt Test fixture that drives the File menu of a TForm1 window through its named actions. Every
// file dialog, message box, save question and write fault goes through a hook, so the tests need
// no user and can inspect afterwards what would have been shown.
class FileCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and gives each one a new temporary folder and a new window.
    void init();
    // Runs after every test function. It clears every hook before the window is destroyed, so no
    // lambda that captures this fixture stays installed into the next test.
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
    void commandsWithoutAnEditorDoNothing();
    void closeWithoutWindowStillReports();
    void closingAsksOnlyForRealChanges_data();
    void closingAsksOnlyForRealChanges();
    void quitAsksOnceForEachChangedDocument();
    void namesWithSpecialCharactersRoundTrip_data();
    void namesWithSpecialCharactersRoundTrip();
    void openFilesReportsUnreadableAndOpensTheRest();
    void droppedFilesOpen();

private:
    // Reads status bar panel N through its object name "Panel<N>". The tests use panel 1 for the
    // Modified indicator and panel 2 for status messages.
    QString panel(int index) const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Panel%1").arg(index))->text();
    }
    // Absolute path of a name inside this test's temporary folder, so each test writes only into
    // its own folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &fileName, const QByteArray &bytes);
    QByteArray readFile(const QString &fileName) const;
    // Fires a menu action by its object name, e.g. "Save1", the same way a click on the menu item
    // would.
    void trigger(const char *action) { m_window->findChild<QAction *>(QLatin1String(action))->trigger(); }
    // Replaces the file dialog hook. Every dialog shown after this call gets the same answer until
    // the next call.
    void answerDialogs(bool accepted, const QString &fileName, int filterIndex = 1);
    // Makes a new untitled editor and types into it, so it starts with the Modified flag set and
    // with real changes.
    TFormEdit *typedEditor(const QString &text);

    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every message box request, in the order it was made.
    QList<MessageBoxRequest> m_boxes;
    // Only the count of these entries is ever checked.
    QList<const FileDialog *> m_dialogs;  // dialogs as they were shown
    // The FileName each dialog held when it was shown, i.e. the name offered to the user. It lets
    // the tests check what a dialog was preloaded with.
    QStringList m_offeredNames;
    // Captions passed to the save question, one for each time it was asked.
    QStringList m_questions;
    // Queue of answers to the save question, used up from the front.
    QList<SaveAnswer> m_answers;
};

void FileCommandsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_boxes.clear();
    m_dialogs.clear();
    m_offeredNames.clear();
    m_questions.clear();
    m_answers.clear();
    // Message boxes are recorded instead of shown, so a test can check their text, caption and
    // icon.
    setMessageBoxHook([this](const MessageBoxRequest &request) { m_boxes << request; });
    // An empty answer queue answers Cancel, so an unplanned question keeps the document open and
    // shows up as an extra entry in m_questions.
    setSaveQuestionHook([this](const QString &caption) {
        m_questions << caption;
        return m_answers.isEmpty() ? SaveAnswer::Cancel : m_answers.takeFirst();
    });
    // The default answer is a cancelled dialog, so a test that sets no answer never writes a file
    // through Save As.
    answerDialogs(false, QString());
    m_window = std::make_unique<TForm1>();
    m_window->show();
}

void FileCommandsTest::cleanup()
{
    setMessageBoxHook({});
    setSaveQuestionHook({});
    setFileDialogHook({});
    setWriteFaultHook({});
    m_window.reset();
    m_dir.reset();
}

void FileCommandsTest::answerDialogs(bool accepted, const QString &fileName, int filterIndex)
{
    // The answer values are captured by copy, so the hook keeps them after answerDialogs returns.
    setFileDialogHook([=](const FileDialog &dialog) {
        m_dialogs << &dialog;
        m_offeredNames << dialog.FileName;
        return FileDialogAnswer{accepted, fileName, filterIndex};
    });
}

void FileCommandsTest::writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray FileCommandsTest::readFile(const QString &fileName) const
{
    QFile file(fileName);
    // A file that cannot be opened reads back as the marker "<missing>". This keeps an absent file
    // apart from an empty one, which reads back as an empty QByteArray.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TFormEdit *FileCommandsTest::typedEditor(const QString &text)
{
    auto *editor = new TFormEdit(m_window.get());
    QTest::keyClicks(editor->RichEdit1, text);
    return editor;
}

// Panel 1 is set beforehand and is expected unchanged afterwards, so New does not reset the
// Modified indicator. Triggering New twice gives two windows, and the newest one is active,
// untitled, unmodified and empty.
void FileCommandsTest::newMakesAnEmptyActiveWindow()
{
    m_window->setModifiedIndicator(QStringLiteral("Modified"));
    trigger("New1");
    trigger("New1");
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 2);
    TFormEdit *editor = m_window->activeEditor();
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QVERIFY(!editor->Modified());
    QCOMPARE(editor->textBytes(), QByteArray());
    QCOMPARE(panel(2), QStringLiteral("New window created."));
    QCOMPARE(panel(1), QStringLiteral("Modified"));
}

// A cancelled Open shows exactly one dialog, creates no window and leaves the status text alone.
// OpenDialog1 keeps its starting filter index 1 and its empty name.
void FileCommandsTest::openCancelledChangesNothing()
{
    m_window->ShowStatus(QStringLiteral("before"));
    trigger("Open1");
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 0);
    QCOMPARE(panel(2), QStringLiteral("before"));
    QCOMPARE(m_window->OpenDialog1.FilterIndex, 1);
    QCOMPARE(m_window->OpenDialog1.FileName, QString());
}

void FileCommandsTest::openMakesANamedWindowAndRemembersTheFilter()
{
    const QString fileName = path(QStringLiteral("shmup.c"));
    writeFile(fileName, "int x;\n");
    m_window->ShowStatus(QStringLiteral("before"));
    answerDialogs(true, fileName, 3);
    trigger("Open1");
    // Each filter entry is shown as its description followed by its patterns in parentheses. The
    // dialog answer above chose entry 3 of these three.
    QCOMPARE(m_window->OpenDialog1.nameFilters(),
             QStringList({"C files (*.c) (*.c)", "Assembler files (*.s, *.asm) (*.s *.asm)", "All files (*.*) (*)"}));
    TFormEdit *editor = m_window->activeEditor();
    QCOMPARE(editor->Caption(), fileName);
    QCOMPARE(editor->subWindow()->windowTitle(), fileName);
    QCOMPARE(editor->textBytes(), QByteArray("int x;\n"));
    QVERIFY(!editor->Untitled());
    QVERIFY(!editor->Modified());
    // A successful Open leaves panel 2 as it was.
    QCOMPARE(panel(2), QStringLiteral("before"));

    // The next run starts on the entry and the name chosen last; a cancelled run keeps them.
    answerDialogs(false, QString());
    trigger("Open1");
    // The second Open was preloaded with the name picked the first time. After it is cancelled,
    // both the filter and the name still keep the earlier choice.
    QCOMPARE(m_offeredNames.last(), fileName);
    QCOMPARE(m_window->OpenDialog1.FilterIndex, 3);
    QCOMPARE(m_window->OpenDialog1.FileName, fileName);
}

// Opening the same path twice is not merged: each Open makes its own window with the same title.
void FileCommandsTest::openingTwiceGivesTwoWindows()
{
    const QString fileName = path(QStringLiteral("lib.asm"));
    writeFile(fileName, "  lda #1\n");
    answerDialogs(true, fileName);
    trigger("Open1");
    trigger("Open1");
    const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->windowTitle(), fileName);
    QCOMPARE(windows[1]->windowTitle(), fileName);
}

// When the chosen file cannot be read, one box names the path and the program's caption. The
// window is still created, but as an untitled "New File", and the status text is left alone.
void FileCommandsTest::openUnreadableFileLeavesAnEmptyWindow()
{
    const QString fileName = path(QStringLiteral("does-not-exist.c"));
    answerDialogs(true, fileName);
    m_window->ShowStatus(QStringLiteral("before"));
    trigger("Open1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(fileName));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
    TFormEdit *editor = m_window->activeEditor();
    QVERIFY(editor);
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QCOMPARE(panel(2), QStringLiteral("before"));
}

// Save on a named document writes to its own path with no dialog. The typed "new " goes in at the
// caret at offset 0, and the CRLF already in the file is written back byte for byte. After the
// save, panel 1 holds a single space.
void FileCommandsTest::saveNamedWritesWithoutDialog()
{
    const QString fileName = path(QStringLiteral("game.c"));
    writeFile(fileName, "old\r\n");
    TFormEdit *editor = m_window->openFile(fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("new "));
    QCOMPARE(panel(1), QStringLiteral("Modified"));
    trigger("Save1");
    QVERIFY(m_dialogs.isEmpty());
    QCOMPARE(readFile(fileName), QByteArray("new old\r\n"));
    QVERIFY(!editor->Modified());
    QVERIFY(!editor->hasRealChanges());
    QCOMPARE(panel(1), QStringLiteral(" "));
}

// Save on an untitled document goes through Save As. Afterwards the document has a name and no
// real changes, but Modified stays set, so the two flags are separate: Modified drives panel 1 and
// hasRealChanges drives the close question.
void FileCommandsTest::saveUnnamedGoesThroughSaveAs()
{
    TFormEdit *editor = typedEditor(QStringLiteral("hello"));
    const QString fileName = path(QStringLiteral("hello.c"));
    answerDialogs(true, fileName);
    trigger("Save1");
    QCOMPARE(readFile(fileName), QByteArray("hello"));
    QCOMPARE(editor->Caption(), fileName);
    QVERIFY(!editor->Untitled());
    QVERIFY(editor->Modified()); // Save As leaves the flag, and the indicator shows it
    QCOMPARE(panel(1), QStringLiteral("Modified"));
    QVERIFY(!editor->hasRealChanges());

    // Cancelled the second time: nothing written, the indicator still refreshed.
    TFormEdit *other = typedEditor(QStringLiteral("x"));
    // The indicator is set to "stale" first, so the check below shows that a cancelled Save As
    // still recomputes panel 1 from the active editor.
    m_window->setModifiedIndicator(QStringLiteral("stale"));
    answerDialogs(false, QString());
    trigger("Save1");
    QVERIFY(other->Untitled());
    QCOMPARE(panel(1), QStringLiteral("Modified"));
}

// Save As preloads its dialog with the last name chosen in Save As, never with the document's
// caption. The first run offers an empty name, and after saving under first.c the next run offers
// first.c, even for a different editor.
void FileCommandsTest::saveAsOffersTheLastSaveAsName()
{
    const QString opened = path(QStringLiteral("opened.c"));
    writeFile(opened, "x");
    TFormEdit *editor = m_window->openFile(opened);
    const QString first = path(QStringLiteral("first.c"));
    answerDialogs(true, first);
    trigger("SaveAs1");
    QCOMPARE(m_offeredNames.last(), QString()); // never the caption
    QCOMPARE(editor->Caption(), first);
    QCOMPARE(readFile(opened), QByteArray("x")); // the old file is left as it was
    m_window->openFile(opened);
    answerDialogs(false, QString());
    trigger("SaveAs1");
    QCOMPARE(m_offeredNames.last(), first);
}

// Three targets that cannot be created: the name of an existing folder, a path under a regular
// file, and a path through folders that do not exist.
void FileCommandsTest::saveAsProbeFailureChangesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder in place of the file") << "folder";
    QTest::newRow("under a regular file") << "plain.txt/x.c";
    QTest::newRow("missing folder") << "no/such/folder/x.c";
}

// Save As first checks that the target can be opened for writing. When it cannot, a warning is
// shown and the editor stays "New File" and untitled. The folder listing must stay exactly folder
// and plain.txt, so no missing folders are created and no partial file is left.
void FileCommandsTest::saveAsProbeFailureChangesNothing()
{
    QFETCH(QString, target);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    writeFile(path(QStringLiteral("plain.txt")), "plain");
    TFormEdit *editor = typedEditor(QStringLiteral("text"));
    answerDialogs(true, path(target));
    trigger("SaveAs1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Can't open file to write in it"));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Save file error"));
    QCOMPARE(m_boxes[0].icon, MessageIcon::Warning);
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QVERIFY(editor->Untitled());
    QCOMPARE(readFile(path(QStringLiteral("plain.txt"))), QByteArray("plain"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"folder", "plain.txt"}));
}

// Saving over a longer existing file leaves only the new bytes, so the target is truncated, and no
// overwrite question or box appears. A document with no text still produces a file, zero bytes
// long.
void FileCommandsTest::saveAsOverwritesAndWritesEmptyDocuments()
{
    const QString existing = path(QStringLiteral("existing.s"));
    writeFile(existing, "a much longer old content\n");
    typedEditor(QStringLiteral("new"));
    answerDialogs(true, existing);
    trigger("SaveAs1");
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(readFile(existing), QByteArray("new"));

    // This new, untouched editor becomes the active one, so the Save As below writes it and not
    // the first editor.
    new TFormEdit(m_window.get());
    const QString empty = path(QStringLiteral("empty.c"));
    answerDialogs(true, empty);
    trigger("SaveAs1");
    QCOMPARE(readFile(empty), QByteArray());
}

// A write fault hook gets a step and an int, and returning true makes that step fail. With Commit
// failing, the file still holds "old", both flags stay set, and panel 1 keeps "stale", which shows
// that a failed Save does not refresh the indicator.
void FileCommandsTest::failedSaveKeepsFlagsAndOldFile()
{
    const QString fileName = path(QStringLiteral("game.c"));
    writeFile(fileName, "old");
    TFormEdit *editor = m_window->openFile(fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("new"));
    m_window->setModifiedIndicator(QStringLiteral("stale"));
    // Only the Commit step fails. The int argument is ignored.
    setWriteFaultHook([](WriteStep step, int) { return step == WriteStep::Commit; });
    trigger("Save1");
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, QStringLiteral("Erreur d'écriture dans le flux."));
    QCOMPARE(readFile(fileName), QByteArray("old"));
    QVERIFY(editor->Modified());
    QVERIFY(editor->hasRealChanges());
    QCOMPARE(panel(1), QStringLiteral("stale"));

    // Save As: probe passes, the write fails; caption and flags stay.
    const QString other = path(QStringLiteral("other.c"));
    answerDialogs(true, other);
    trigger("SaveAs1");
    // The second box comes from the failed commit. other.c must not exist afterwards, so neither
    // the check before writing nor the failed write leaves a file at the new name.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(editor->Caption(), fileName);
    QVERIFY(!QFileInfo::exists(other));
}

// With no editor open, Save and Save As neither show a dialog nor show a box nor write a file,
// even though the dialog hook would have accepted.
void FileCommandsTest::commandsWithoutAnEditorDoNothing()
{
    answerDialogs(true, path(QStringLiteral("x.c")));
    trigger("Save1");
    trigger("SaveAs1");
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("x.c"))));
}

// Close with no window open still writes its status message.
void FileCommandsTest::closeWithoutWindowStillReports()
{
    trigger("Close1");
    QCOMPARE(panel(2), QStringLiteral("Window destroyed."));
}

// Each of the three ways to close a window is paired with six cases. The fileAfter value
// "<missing>" is readFile's marker for a target that was never written.
void FileCommandsTest::closingAsksOnlyForRealChanges_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");      // empty: nothing typed; "ab<undo>": typed then undone
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogAccepts");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("fileAfter");

    const QStringList ways = {"close box", "ctrl+f4", "file close"};
    for (const QString &way : ways) {
        const QByteArray w = way.toLatin1();
        // Typing "ab" and undoing it sets Modified but asks nothing, because the question depends
        // on real changes and not on the Modified flag.
        QTest::newRow(w + ", no change") << way << "" << int(SaveAnswer::Cancel) << true << false << true << QByteArray("<missing>");
        QTest::newRow(w + ", typed then undone") << way << "<undo>" << int(SaveAnswer::Cancel) << true << false << true << QByteArray("<missing>");
        QTest::newRow(w + ", discard") << way << "abc" << int(SaveAnswer::Discard) << true << true << true << QByteArray("<missing>");
        QTest::newRow(w + ", cancel") << way << "abc" << int(SaveAnswer::Cancel) << true << true << false << QByteArray("<missing>");
        // The editor is untitled, so answering Save goes through the Save As dialog and writes the
        // typed text to the target.
        QTest::newRow(w + ", save") << way << "abc" << int(SaveAnswer::Save) << true << true << true << QByteArray("abc");
        // Save was chosen but its dialog was cancelled, so the window stays open and nothing is
        // written.
        QTest::newRow(w + ", save, dialog cancelled") << way << "abc" << int(SaveAnswer::Save) << false << true << false << QByteArray("<missing>");
    }
}

void FileCommandsTest::closingAsksOnlyForRealChanges()
{
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogAccepts);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QByteArray, fileAfter);

    // The main window must be active so that the Ctrl+F4 key click reaches its shortcut.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // QPointer turns null when the editor is deleted, which is how the test sees that the window
    // closed.
    QPointer<TFormEdit> editor = new TFormEdit(m_window.get());
    if (typed == QLatin1String("<undo>")) {
        QTest::keyClicks(editor->RichEdit1, QStringLiteral("ab"));
        editor->RichEdit1->undo();
    } else {
        QTest::keyClicks(editor->RichEdit1, typed);
    }
    // Any typing sets Modified, even when it is undone afterwards. Only the row with nothing typed
    // starts unmodified.
    QVERIFY(editor->Modified() || typed.isEmpty());
    // Exactly one answer is queued. An unplanned second question would be answered Cancel and
    // recorded in m_questions.
    m_answers << SaveAnswer(answer);
    const QString target = path(QStringLiteral("saved.c"));
    answerDialogs(saveDialogAccepts, target);
    m_window->ShowStatus(QStringLiteral("before"));

    if (way == QLatin1String("close box"))
        editor->subWindow()->close();
    else if (way == QLatin1String("ctrl+f4"))
        QTest::keyClick(editor->RichEdit1, Qt::Key_F4, Qt::ControlModifier);
    else
        trigger("Close1");

    QCOMPARE(m_questions, asked ? QStringList{QStringLiteral("New File")} : QStringList());
    // Polled while events are processed, so a close that finishes later in the event loop is still
    // seen.
    QTRY_COMPARE(editor.isNull(), closed);
    QCOMPARE(panel(2), closed ? QStringLiteral("Window destroyed.") : QStringLiteral("before"));
    QCOMPARE(readFile(target), fileAfter);
}

// Closing the main window asks once for each changed document, in window order, and skips
// unchanged ones. The caption of a named document is its path.
void FileCommandsTest::quitAsksOnceForEachChangedDocument()
{
    const QString named = path(QStringLiteral("named.c"));
    writeFile(named, "old");
    TFormEdit *first = m_window->openFile(named);
    QTest::keyClicks(first->RichEdit1, QStringLiteral("1"));
    new TFormEdit(m_window.get()); // unchanged: no question
    TFormEdit *third = typedEditor(QStringLiteral("3"));
    Q_UNUSED(third);

    // Save the first, cancel at the second: the program stays, the first was saved.
    m_answers = {SaveAnswer::Save, SaveAnswer::Cancel};
    // close() returns false when a question is cancelled, and the window stays visible.
    QVERIFY(!m_window->close());
    QCOMPARE(m_questions, QStringList({named, QStringLiteral("New File")}));
    QVERIFY(m_window->isVisible());
    // The "1" was typed at the caret at offset 0 and was saved before the cancel.
    QCOMPARE(readFile(named), QByteArray("1old"));

    // A failed save under the question keeps the program too.
    QTest::keyClicks(first->RichEdit1, QStringLiteral("2"));
    // The Write step now fails. The first question is answered Save, the save fails with one box,
    // and no further question is asked. So a failed save stops the quit before the third document
    // is reached.
    setWriteFaultHook([](WriteStep step, int) { return step == WriteStep::Write; });
    m_questions.clear();
    m_answers = {SaveAnswer::Save};
    QVERIFY(!m_window->close());
    QCOMPARE(m_questions, QStringList{named});
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(readFile(named), QByteArray("1old"));

    setWriteFaultHook({});
    m_questions.clear();
    // Two Discard answers cover the named document and the typed untitled one. The file keeps its
    // earlier content.
    m_answers = {SaveAnswer::Discard, SaveAnswer::Discard};
    QVERIFY(m_window->close());
    QCOMPARE(m_questions.size(), 2);
    QCOMPARE(readFile(named), QByteArray("1old"));
}

// File names that need care when passed along: blanks, quotes, non-ASCII letters, shell
// metacharacters, and "[*]", which QWidget::setWindowTitle treats as its modified placeholder.
void FileCommandsTest::namesWithSpecialCharactersRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "my game.c";
    QTest::newRow("quotes") << "it's \"q\".c";
    QTest::newRow("non-ascii") << "jeu-été-ü.asm";
    QTest::newRow("shell characters") << "x;touch PWNED $(id) `id`.s";
    QTest::newRow("window placeholder") << "a[*].c";
}

// Open and then Save must keep the exact path. The caption equals the full name, the new text
// lands in that file, and the folder holds only one file under the same name, so no second file
// appears under a changed name.
void FileCommandsTest::namesWithSpecialCharactersRoundTrip()
{
    QFETCH(QString, name);
    const QString fileName = path(name);
    writeFile(fileName, "nop\n");
    answerDialogs(true, fileName);
    trigger("Open1");
    TFormEdit *editor = m_window->activeEditor();
    QCOMPARE(editor->Caption(), fileName);
    QTest::keyClicks(editor->RichEdit1, QStringLiteral(";"));
    trigger("Save1");
    QCOMPARE(readFile(fileName), QByteArray(";nop\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
}

// openFiles goes through the list in order. An unreadable entry gets a box naming it and an
// untitled window in its place, and the other entries still open.
void FileCommandsTest::openFilesReportsUnreadableAndOpensTheRest()
{
    writeFile(path(QStringLiteral("a.c")), "a");
    writeFile(path(QStringLiteral("b.s")), "b");
    m_window->openFiles({path(QStringLiteral("a.c")), path(QStringLiteral("missing.c")), path(QStringLiteral("b.s"))});
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].text.contains(QLatin1String("missing.c")));
    QStringList captions;
    for (QMdiSubWindow *window : m_window->mdiArea()->subWindowList())
        captions << window->windowTitle();
    QCOMPARE(captions, QStringList({path(QStringLiteral("a.c")), QStringLiteral("New File"), path(QStringLiteral("b.s"))}));
}

// A file URL dropped on an editor's text opens that file in a new active editor. The text part of
// the same drop is not inserted into the editor it was dropped on.
void FileCommandsTest::droppedFilesOpen()
{
    writeFile(path(QStringLiteral("dropped.c")), "d");
    auto *editor = new TFormEdit(m_window.get());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("dropped.c")))});
    data.setText(QStringLiteral("should not be inserted"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->RichEdit1->viewport(), &enter);
    // The enter event must be accepted before the drop is sent, just as a real drag would need.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->RichEdit1->viewport(), &drop);
    // The target editor stays empty, so the drop was taken as a file and not as text.
    QCOMPARE(editor->textBytes(), QByteArray());
    QCOMPARE(m_window->activeEditor()->Caption(), path(QStringLiteral("dropped.c")));
    QCOMPARE(m_window->activeEditor()->textBytes(), QByteArray("d"));
}

QTEST_MAIN(FileCommandsTest)
#include "test_filecommands.moc"
