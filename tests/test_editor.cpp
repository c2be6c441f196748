// The editor window: its text control, byte-exact load and save, the Modified rule and closing.
#include "editing/formedit.h"
#include "core/exception.h"
#include "core/filestore.h"
#include "platform/messagebox.h"
#include "core/textencoding.h"
#include "platform/filedialog.h"
#include "shell/form1.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Qt Test fixture: Qt Test runs init before each test function (once per data row) and cleanup
// after it, and each slot ending in _data supplies the rows its namesake reads with QFETCH. Every
// test gets a new main window and a new temporary directory.
class EditorTest : public QObject
{
    Q_OBJECT

private slots:
    void isValidUtf8_data();
    void isValidUtf8();
    void firstLineEnd_data();
    void firstLineEnd();

    void init();
    void cleanup();
    void newWindowIsEmptyAndUntitled();
    void textControlSettings();
    void openThenSaveKeepsEveryByte_data();
    void openThenSaveKeepsEveryByte();
    void loadShowsLinesAndPutsCaretAtStart_data();
    void loadShowsLinesAndPutsCaretAtStart();
    void typedLinesUseTheFilesLineEnd();
    void unreadableFileLeavesTextUnchanged();
    void failedSaveLeavesOldFileWhole_data();
    void failedSaveLeavesOldFileWhole();
    void everyFailingWriteLeavesOldFileWhole();
    void fullDiskLeavesOldFileWhole();
    void realChangesFollowTheSavePoint();
    void keyReleaseSetsModified_data();
    void keyReleaseSetsModified();
    void closingDestroysTheWindow_data();
    void closingDestroysTheWindow();
    void ctrlF6ActivatesTheNextWindow();

private:
    // Reads the text of the QLabel whose object name is "Panel" plus the index. The tests read
    // panel 1 for the modified indicator and panel 2 for status messages such as "Window
    // destroyed.".
    QString panel(int index) const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Panel%1").arg(index))->text();
    }
    // Resolves a name inside this test's temporary directory, so it needs m_dir, which init sets.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Truncates or creates the file and checks that every byte was written. A QVERIFY failure here
    // returns from this helper only.
    void writeFile(const QString &fileName, const QByteArray &bytes);
    // File > Save As with the name given in the save dialog.
    void saveAs(TFormEdit *editor, const QString &fileName)
    {
        // The hook answers the save dialog with acceptance and fileName. It captures fileName by
        // reference, which holds because the hook is cleared on the next line but one, before this
        // helper returns.
        setFileDialogHook([&](const FileDialog &) { return FileDialogAnswer{true, fileName, 1}; });
        const bool saved = editor->saveAs();
        setFileDialogHook({});
        // Checked only after the hook is cleared, because a failing QVERIFY returns at once and
        // would otherwise leave the hook installed for later tests.
        QVERIFY(saved);
    }

    // Editors are created with this window as their parent; the tests never delete them
    // themselves.
    std::unique_ptr<TForm1> m_window;
    // Reset after m_window in cleanup, so the window is gone before the temporary directory is
    // removed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void EditorTest::isValidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("int x;\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << true;
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x8e\xae") << true;
    // The length is passed explicitly because the char-pointer constructor would stop at the
    // embedded NUL.
    QTest::newRow("nul") << QByteArray("a\0b", 3) << true;
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << false;
    QTest::newRow("truncated at end") << QByteArray("\xe2\x82") << false;
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
}

void EditorTest::isValidUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // The leading :: reaches the free function, which this slot of the same name would otherwise
    // hide.
    QCOMPARE(::isValidUtf8(bytes), valid);
}

// Only the first line end counts. "a\nb\r\n" gives Lf although a CRLF follows. Text with no line
// end gives Lf. A CR at the very end gives Cr because no LF follows it.
void EditorTest::firstLineEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineEnd");
    QTest::newRow("none") << QByteArray("x") << int(LineEnd::Lf);
    QTest::newRow("lf") << QByteArray("a\nb\r\n") << int(LineEnd::Lf);
    QTest::newRow("crlf") << QByteArray("a\r\nb\n") << int(LineEnd::CrLf);
    QTest::newRow("cr") << QByteArray("a\rb\r\n") << int(LineEnd::Cr);
    QTest::newRow("cr at end") << QByteArray("a\r") << int(LineEnd::Cr);
}

void EditorTest::firstLineEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineEnd);
    QCOMPARE(int(::firstLineEnd(bytes)), lineEnd);
}

void EditorTest::init()
{
    // Made before the window, since the tests build paths from it.
    m_dir = std::make_unique<QTemporaryDir>();
    // Closing a window with typed text asks; these tests let it go.
    setSaveQuestionHook([](const QString &) { return SaveAnswer::Discard; });
    m_window = std::make_unique<TForm1>();
    m_window->show();
    m_window->activateWindow();
    // Key clicks in later tests need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void EditorTest::cleanup()
{
    // Hooks are cleared so that one test's fault injection or save answer does not leak into the
    // next.
    setWriteFaultHook({});
    setSaveQuestionHook({});
    m_window.reset();
    m_dir.reset();
}

void EditorTest::writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void EditorTest::newWindowIsEmptyAndUntitled()
{
    // The indicator is set beforehand so the last check can show that creating an editor does not
    // clear it.
    m_window->setModifiedIndicator(QStringLiteral("Modified"));
    auto *editor = new TFormEdit(m_window.get());
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QCOMPARE(editor->subWindow()->windowTitle(), QStringLiteral("New File"));
    QCOMPARE(editor->textBytes(), QByteArray());
    QVERIFY(!editor->Modified());
    QVERIFY(editor->Untitled());
    // The newest editor becomes the active one.
    QCOMPARE(m_window->activeEditor(), editor);
    QCOMPARE(panel(1), QStringLiteral("Modified")); // making a window leaves the indicator alone
}

void EditorTest::textControlSettings()
{
    auto *editor = new TFormEdit(m_window.get());
    QsciScintilla *text = editor->RichEdit1;
    QCOMPARE(text->objectName(), QStringLiteral("RichEdit1"));
    QCOMPARE(text->wrapMode(), QsciScintilla::WrapNone);
    const QFontMetrics metrics(text->font());
    // Equal advances for a narrow 'i' and a wide 'W' show that the font is fixed-pitch.
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
    // The text control draws with its default style's font, whose size it keeps in points.
    const double points = text->SendScintilla(QsciScintilla::SCI_STYLEGETSIZEFRACTIONAL,
                                              QsciScintilla::STYLE_DEFAULT)
        / double(QsciScintilla::SC_FONT_SIZE_MULTIPLIER);
    // The size comes back multiplied by SC_FONT_SIZE_MULTIPLIER (100), so 1000 means 10 points. At
    // 96 dpi that is 10 * 96 / 72 = 13.33, which rounds to 13 pixels.
    QCOMPARE(qRound(points * text->logicalDpiY() / 72), 13);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The text control covers the client area, also after a resize.
    editor->subWindow()->resize(300, 200);
    // QTRY_COMPARE waits, because the child's geometry follows the resize only after events are
    // processed.
    QTRY_COMPARE(text->geometry(), editor->rect());
    editor->subWindow()->showMaximized();
    QTRY_COMPARE(text->geometry(), editor->rect());

    text->setFocus();
    // Tab must insert a literal tab character, not spaces, and must not move the focus.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(editor->textBytes(), QByteArray("\t"));
}

void EditorTest::openThenSaveKeepsEveryByte_data()
{
    // The rows include invalid UTF-8, mixed line ends, NULs, all 256 byte values and a 300000-byte
    // line. Load and save must pass every one through unchanged.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("utf-8") << QByteArray("// caf\xc3\xa9 \xe2\x82\xac\nint x;\n");
    QTest::newRow("latin-1") << QByteArray("/* caf\xe9 \xff */\r\nchar c = '\xa9';\r\n");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n");
    QTest::newRow("cr") << QByteArray("a\rb\r");
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n\re");
    QTest::newRow("no final line end") << QByteArray("int main(void) { return 0; }");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("nul bytes") << QByteArray("a\0b\0\0c\n", 7);
    // The lambda is called at once and yields the bytes 0 to 255 in order.
    QTest::newRow("all byte values") << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }();
    QTest::newRow("long line") << QByteArray(300000, 'x') + '\n';
}

void EditorTest::openThenSaveKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    writeFile(path(QStringLiteral("in.c")), bytes);
    auto *editor = new TFormEdit(m_window.get());
    editor->load(path(QStringLiteral("in.c")));
    QCOMPARE(editor->textBytes(), bytes);
    // Loading must not count as a change the user made.
    QVERIFY(!editor->hasRealChanges());
    // Saving under a second name means the comparison reads the freshly written file, not the
    // input file.
    saveAs(editor, path(QStringLiteral("out.c")));
    QFile saved(path(QStringLiteral("out.c")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
}

void EditorTest::loadShowsLinesAndPutsCaretAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::newRow("lf") << QByteArray("a\nb\nc") << 3;
    QTest::newRow("cr") << QByteArray("a\rb\rc") << 3;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\nc") << 3;
    // "\n\r" is two line ends, not one, so "a\n\rb" holds three lines: "a", an empty line and "b".
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << 3;
}

void EditorTest::loadShowsLinesAndPutsCaretAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    writeFile(path(QStringLiteral("f.s")), bytes);
    auto *editor = new TFormEdit(m_window.get());
    editor->load(path(QStringLiteral("f.s")));
    // A final line without a line end still counts, so "a\nb\nc" gives 3.
    QCOMPARE(editor->RichEdit1->lines(), lines);
    int line = -1, index = -1;
    editor->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
}

void EditorTest::typedLinesUseTheFilesLineEnd()
{
    writeFile(path(QStringLiteral("dos.c")), "a\r\nb\n");
    auto *editor = new TFormEdit(m_window.get());
    editor->load(path(QStringLiteral("dos.c")));
    editor->RichEdit1->setFocus();
    QTest::keyClick(editor->RichEdit1, Qt::Key_Return);
    // The file's first line end is CRLF, so Return at the caret, which sits at the start, inserts
    // "\r\n" before "a". The later "\n" stays as it was.
    QCOMPARE(editor->textBytes(), QByteArray("\r\na\r\nb\n"));
}

void EditorTest::unreadableFileLeavesTextUnchanged()
{
    auto *editor = new TFormEdit(m_window.get());
    // The text is set before the failed load so the test can show that it survives.
    editor->setTextBytes("kept");
    const QString missing = path(QStringLiteral("missing.c"));
    try {
        editor->load(missing);
        // Reached only if load returns normally instead of throwing.
        QFAIL("loading a missing file must fail");
    } catch (const Exception &error) {
        QCOMPARE(error.message(), QStringLiteral("Impossible d'ouvrir le fichier %1").arg(missing));
    }
    QCOMPARE(editor->textBytes(), QByteArray("kept"));
}

void EditorTest::failedSaveLeavesOldFileWhole_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<QString>("message");
    // -1 marks rows with no injected fault. Those rows fail because the target cannot be created:
    // "dir" is a folder, and "old.c" is a regular file, so nothing can be made under it. A message
    // containing %1 gets the full path.
    const int none = -1;
    QTest::newRow("folder in place of the file") << "dir" << none << "Impossible de créer le fichier %1";
    QTest::newRow("path under a regular file") << "old.c/x.c" << none << "Impossible de créer le fichier %1";
    QTest::newRow("failing write") << "old.c" << int(WriteStep::Write) << "Erreur d'écriture dans le flux";
    QTest::newRow("failing commit") << "old.c" << int(WriteStep::Commit) << "Erreur d'écriture dans le flux";
}

void EditorTest::failedSaveLeavesOldFileWhole()
{
    QFETCH(QString, target);
    QFETCH(int, failingStep);
    QFETCH(QString, message);
    const QByteArray old("old contents\n");
    writeFile(path(QStringLiteral("old.c")), old);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("dir")));
    // The hook is asked at each write step, and a true answer makes that step fail. This lambda
    // answers true only for the row's step.
    setWriteFaultHook([failingStep](WriteStep step, int) { return int(step) == failingStep; });

    auto *editor = new TFormEdit(m_window.get());
    // The text is three times writeChunkSize bytes long.
    editor->setTextBytes(QByteArray(3 * writeChunkSize, 'n'));
    const QString fileName = path(target);
    try {
        // Calls writeWholeFile directly rather than saving through the editor.
        writeWholeFile(fileName, editor->textBytes());
        QFAIL("the save must fail");
    } catch (const Exception &error) {
        // Only messages with a placeholder get the file name, so the stream error message is
        // compared as it stands.
        QCOMPARE(error.message(), message.contains(QLatin1String("%1")) ? message.arg(fileName) : message);
    }
    QFile file(path(QStringLiteral("old.c")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // old.c is the only regular file left, so no temporary or partial file remains beside it.
    // "dir" is a folder and is not listed under QDir::Files.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.c")});
}

void EditorTest::everyFailingWriteLeavesOldFileWhole()
{
    const QByteArray old("old contents\n");
    const QString fileName = path(QStringLiteral("old.c"));
    auto *editor = new TFormEdit(m_window.get());
    // The text is three times writeChunkSize plus five bytes long, and each round fails the Write
    // step with a different index, from 0 to 3.
    editor->setTextBytes(QByteArray(3 * writeChunkSize + 5, 'n'));
    for (int failing = 0; failing < 4; ++failing) {
        // Rewritten each round so that every round starts from the same old contents.
        writeFile(fileName, old);
        setWriteFaultHook([failing](WriteStep step, int index) {
            return step == WriteStep::Write && index == failing;
        });
        QVERIFY_THROWS_EXCEPTION(Exception, writeWholeFile(fileName, editor->textBytes()));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.c")});
    }
}

// The tmpfs holds 256 KiB. The old file takes 100 KiB and the new text 200 KiB, so the 300 KiB
// needed to hold both at once cannot fit, and the write must fail while the old file is still
// there.
void EditorTest::fullDiskLeavesOldFileWhole()
{
    // A real full disk: a small tmpfs, where the machine lets us mount one.
    const QString mountPoint = path(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(mountPoint));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint});
    // Skipped when mount cannot start, times out or exits with an error. The scope guard is made
    // only after this, so a skipped run has nothing to unmount.
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("cannot mount a small tmpfs here (needs root and a mount namespace that allows it)");
    // Unmounts on every exit from this test, including the early return of a failed check.
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    const QString fileName = mountPoint + QStringLiteral("/game.c");
    const QByteArray old(100 * 1024, 'o');
    writeFile(fileName, old);
    auto *editor = new TFormEdit(m_window.get());
    editor->setTextBytes(QByteArray(200 * 1024, 'n'));
    try {
        writeWholeFile(fileName, editor->textBytes());
        QFAIL("saving onto a full disk must fail");
    } catch (const Exception &error) {
        QCOMPARE(error.message(), QStringLiteral("Erreur d'écriture dans le flux"));
    }
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files), QStringList{QStringLiteral("game.c")});
}

void EditorTest::realChangesFollowTheSavePoint()
{
    // The save point is where the text counts as unchanged. Undo back to it clears hasRealChanges,
    // and Save As moves it, so the typed "x" stops counting.
    auto *editor = new TFormEdit(m_window.get());
    editor->RichEdit1->setFocus();
    QVERIFY(!editor->hasRealChanges());
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("ab"));
    QVERIFY(editor->hasRealChanges());
    editor->RichEdit1->undo();
    QVERIFY(!editor->hasRealChanges());
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("x"));
    saveAs(editor, path(QStringLiteral("x.c")));
    QVERIFY(!editor->hasRealChanges());
}

void EditorTest::keyReleaseSetsModified_data()
{
    // Modifier keys alone are included: releasing any key, not only one that edits, sets Modified.
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("arrow") << int(Qt::Key_Left);
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
}

void EditorTest::keyReleaseSetsModified()
{
    QFETCH(int, key);
    auto *editor = new TFormEdit(m_window.get());
    editor->RichEdit1->setFocus();
    QCOMPARE(panel(1), QString());
    // A press alone must not set the flag; the release on the next step does.
    QTest::keyPress(editor->RichEdit1, Qt::Key(key));
    QVERIFY(!editor->Modified());
    QTest::keyRelease(editor->RichEdit1, Qt::Key(key));
    QVERIFY(editor->Modified());
    QCOMPARE(panel(1), QStringLiteral("Modified"));

    // Activating an unmodified window does not refresh the indicator; nor does closing the last one.
    auto *second = new TFormEdit(m_window.get());
    QCOMPARE(m_window->activeEditor(), second);
    QCOMPARE(panel(1), QStringLiteral("Modified"));
    // Closing goes through the save question, which init answers with Discard.
    second->subWindow()->close();
    editor->subWindow()->close();
    QCOMPARE(panel(1), QStringLiteral("Modified"));
}

void EditorTest::closingDestroysTheWindow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("close box") << false;
    QTest::newRow("ctrl+f4") << true;
}

void EditorTest::closingDestroysTheWindow()
{
    QFETCH(bool, byKey);
    auto *first = new TFormEdit(m_window.get());
    // A QPointer becomes null once the editor is destroyed, which lets the test see the deletion.
    QPointer<TFormEdit> second = new TFormEdit(m_window.get());
    // keyClick presses and releases, so the release marks the window Modified and closing it asks
    // the save question, answered Discard.
    QTest::keyClick(second->RichEdit1, Qt::Key_Down);
    QVERIFY(second->Modified());
    if (byKey)
        QTest::keyClick(second->RichEdit1, Qt::Key_F4, Qt::ControlModifier);
    else
        second->subWindow()->close();
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("Panel2"))->text(), QStringLiteral("Window destroyed."));
    // Waits, because destruction may only happen after events are processed.
    QTRY_VERIFY(second.isNull());
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    // The remaining window becomes the active one.
    QCOMPARE(m_window->activeEditor(), first);
}

void EditorTest::ctrlF6ActivatesTheNextWindow()
{
    auto *first = new TFormEdit(m_window.get());
    auto *second = new TFormEdit(m_window.get());
    QCOMPARE(m_window->activeEditor(), second);
    // Ctrl+F6 moves activation from the newest window to the other one.
    QTest::keyClick(second->RichEdit1, Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(m_window->activeEditor(), first);
}

QTEST_MAIN(EditorTest)
#include "test_editor.moc"
