// The editor window: its text control, byte-exact load and save, the Modified rule and closing.
#include "support/editorhost.h"
#include "support/files.h"
#include "editing/findbar.h"
#include "editing/formedit.h"
#include "core/exception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Each slot gets a fresh temporary directory and a fresh host from init, and cleanup drops both,
// so windows and files from one test or data row never reach the next.
class TestFormEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newWindowIsEmptyAndUntitled();
    void newWindowsLieInsideTheArea();
    void textControlSettings();
    void openThenSaveKeepsEveryByte_data();
    void openThenSaveKeepsEveryByte();
    void loadShowsLinesAndPutsCaretAtStart_data();
    void loadShowsLinesAndPutsCaretAtStart();
    void typedLinesUseTheFilesLineEnd();
    void latin1DocumentTakesOnlyWhatItCanHold_data();
    void latin1DocumentTakesOnlyWhatItCanHold();
    void unreadableFileLeavesTextUnchanged();
    void realChangesFollowTheSavePoint();
    void keyReleaseSetsModified_data();
    void keyReleaseSetsModified();
    void closingDestroysTheWindow();

private:
    // The tests pass this host to each TFormEdit they create with new and never delete those
    // editors themselves.
    FakeEditorHost *host() const { return m_host.get(); }
    // Joins a bare file name onto the temporary directory, so every file a test writes or saves
    // stays inside it.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
};

void TestFormEdit::init()
{
    // A new directory per slot and per data row keeps a row from reading back "in.c" or "out.c"
    // left by an earlier one.
    m_dir = std::make_unique<QTemporaryDir>();
    // Closing a window with typed text asks; the host lets it go.
    m_host = std::make_unique<FakeEditorHost>();
    // Both calls are checked, so the tests that set focus and type run against a host that is
    // shown and active.
    QVERIFY(m_host->show());
    QVERIFY(m_host->activate());
}

void TestFormEdit::cleanup()
{
    // The host goes before the directory, so the editors are gone before the files they opened and
    // saved are removed.
    m_host.reset();
    m_dir.reset();
}

void TestFormEdit::newWindowIsEmptyAndUntitled()
{
    // Only the host is passed in, yet the window is expected to be the active editor at once,
    // captioned "New File" in both places, with no bytes, not Modified and Untitled.
    auto *editor = new TFormEdit(host());
    QCOMPARE(editor->Caption(), QStringLiteral("New File"));
    QCOMPARE(editor->subWindow()->windowTitle(), QStringLiteral("New File"));
    QCOMPARE(editor->textBytes(), QByteArray());
    QVERIFY(!editor->Modified());
    QVERIFY(editor->Untitled());
    QCOMPARE(host()->editorWindows().active(), editor);
    QCOMPARE(host()->modifiedChanges, 0); // making a window leaves the host's indicator alone
}

// The area's own placement, which avoids overlaps, put the second or third window partly
// outside the room it shows, with the line F8 had opened it at out of sight.
void TestFormEdit::newWindowsLieInsideTheArea()
{
    // A sub-window's geometry is given in the viewport's coordinates, so this rect is the room a
    // frame must fit inside.
    const QRect room = host()->editorWindows().area()->viewport()->rect();
    QVERIFY(room.width() > 100 && room.height() > 100);
    // Four windows are opened in a row and all stay open, so each later one is placed among the
    // earlier ones. The message gives the failing window's index, frame and the room's size.
    for (int i = 0; i < 4; ++i) {
        const QRect frame = (new TFormEdit(host()))->subWindow()->geometry();
        QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5 in %6x%7")
                                                      .arg(i)
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
    }
}

void TestFormEdit::textControlSettings()
{
    auto *editor = new TFormEdit(host());
    // RichEdit1 is the editor's public QsciScintilla, and the checks below read its settings
    // straight from it.
    QsciScintilla *text = editor->RichEdit1;
    QCOMPARE(text->objectName(), QStringLiteral("RichEdit1"));
    QCOMPARE(text->wrapMode(), QsciScintilla::WrapNone);
    const QFontMetrics metrics(text->font());
    // Equal advances for 'i' and 'W' show that the font is fixed pitch.
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
    // The text control draws with its default style's font, whose size it keeps in points.
    const double points = text->SendScintilla(QsciScintilla::SCI_STYLEGETSIZEFRACTIONAL,
                                              QsciScintilla::STYLE_DEFAULT)
        / double(QsciScintilla::SC_FONT_SIZE_MULTIPLIER);
    // Pixels are points × dpi / 72. For example, 9.75 pt at 96 dpi gives 13 px, so the face must
    // be 13 pixels high at whatever DPI the test runs on.
    QCOMPARE(qRound(points * text->logicalDpiY() / 72), 13);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The text control covers the client area, also after a resize.
    editor->subWindow()->resize(300, 200);
    // QTRY_COMPARE polls until the resize reaches the child, and it fails only when the wait runs
    // out.
    QTRY_COMPARE(text->geometry(), editor->rect());
    editor->subWindow()->showMaximized();
    QTRY_COMPARE(text->geometry(), editor->rect());

    text->setFocus();
    // Tab must be taken by the text control as a character, not used to move focus to another
    // widget.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(editor->textBytes(), QByteArray("\t"));
}

// Every row must come back byte for byte after open and then save-as: several encodings, each
// line-end kind, NULs, all 256 byte values and a 300000-character line.
void TestFormEdit::openThenSaveKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("utf-8") << QByteArray("// caf\xc3\xa9 \xe2\x82\xac\nint x;\n");
    QTest::newRow("latin-1") << QByteArray("/* caf\xe9 \xff */\r\nchar c = '\xa9';\r\n");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n");
    QTest::newRow("cr") << QByteArray("a\rb\r");
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd\n\re");
    QTest::newRow("no final line end") << QByteArray("int main(void) { return 0; }");
    QTest::newRow("empty") << QByteArray();
    // The length is given because building from the literal alone would stop at the first NUL,
    // which gives "a".
    QTest::newRow("nul bytes") << QByteArray("a\0b\0\0c\n", 7);
    // The lambda fills bytes 0 to 255 in order, so any byte that the load or the save converts
    // fails the row.
    QTest::newRow("all byte values") << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all;
    }();
    QTest::newRow("long line") << QByteArray(300000, 'x') + '\n';
}

void TestFormEdit::openThenSaveKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(path(QStringLiteral("in.c")), bytes));
    TFormEdit *editor = host()->open(path(QStringLiteral("in.c")));
    QCOMPARE(editor->textBytes(), bytes);
    // Loading must not count as a change, so a file just opened has nothing to save.
    QVERIFY(!editor->hasRealChanges());
    // saveAs below is expected to write to out.c, the path handed to the host here together with
    // true.
    host()->answerDialogs(true, path(QStringLiteral("out.c")));
    QVERIFY(editor->saveAs());
    // Comparing the saved file with the input catches any re-encoding or change of line ends made
    // along the way.
    QCOMPARE(readFile(path(QStringLiteral("out.c"))), bytes);
}

void TestFormEdit::loadShowsLinesAndPutsCaretAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    // The text has no final line end, so the last letter still forms the third line.
    QTest::newRow("lf") << QByteArray("a\nb\nc") << 3;
    QTest::newRow("cr") << QByteArray("a\rb\rc") << 3;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\nc") << 3;
    // "\n\r" is read as LF then CR, which gives three lines, not one CRLF and two lines.
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << 3;
}

void TestFormEdit::loadShowsLinesAndPutsCaretAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QVERIFY(writeFile(path(QStringLiteral("f.s")), bytes));
    TFormEdit *editor = host()->open(path(QStringLiteral("f.s")));
    QCOMPARE(editor->RichEdit1->lines(), lines);
    // Starting both at -1 makes a call that sets nothing fail the comparisons.
    int line = -1, index = -1;
    editor->RichEdit1->getCursorPosition(&line, &index);
    QCOMPARE(line, 0);
    QCOMPARE(index, 0);
}

void TestFormEdit::typedLinesUseTheFilesLineEnd()
{
    // The first line ends in CRLF and the second in LF. The new line must take CRLF, the end of
    // the file's first line.
    QVERIFY(writeFile(path(QStringLiteral("dos.c")), "a\r\nb\n"));
    TFormEdit *editor = host()->open(path(QStringLiteral("dos.c")));
    editor->RichEdit1->setFocus();
    QTest::keyClick(editor->RichEdit1, Qt::Key_Return);
    // The caret sits at the start after loading, so Return puts "\r\n" before "a".
    QCOMPARE(editor->textBytes(), QByteArray("\r\na\r\nb\n"));
}

void TestFormEdit::latin1DocumentTakesOnlyWhatItCanHold_data()
{
    QTest::addColumn<QString>("how"); // typed, pasted or replaced
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("file"); // "café" then what was put in: "?" for nothing
    QTest::addColumn<QByteArray>("bytes"); // the document afterwards

    // Worked case: "ü" typed at position 0 of "caf\xe9" becomes the single byte 0xFC in front of
    // it.
    QTest::newRow("typed, in Latin-1") << "typed" << "ü" << QByteArray("caf\xe9") << QByteArray("\xfc" "caf\xe9");
    // "€" has no Latin-1 byte, so the document stays exactly as loaded.
    QTest::newRow("typed, beyond Latin-1") << "typed" << "€" << QByteArray("caf\xe9") << QByteArray("caf\xe9");
    QTest::newRow("pasted, beyond Latin-1") << "pasted" << "5 € ł" << QByteArray("caf\xe9") << QByteArray("caf\xe9");
    // Both "à" (0xE0) and the space fit in Latin-1, so the whole paste goes in.
    QTest::newRow("pasted, in Latin-1") << "pasted" << "à " << QByteArray("caf\xe9") << QByteArray("\xe0 caf\xe9");
    QTest::newRow("replaced, beyond Latin-1") << "replaced" << "😀" << QByteArray("caf\xe9")
                                              << QByteArray("caf\xe9");
    // "caf" is replaced by "à", which leaves 0xE0 followed by the é that was already there.
    QTest::newRow("replaced, in Latin-1") << "replaced" << "\u00e0" << QByteArray("caf\xe9") << QByteArray("\xe0\xe9");
    // The same kind of replacement in a UTF-8 file turns "caf" into the three bytes of "€", ahead
    // of é's two bytes.
    QTest::newRow("replaced, in UTF-8") << "replaced" << "\u20ac" << QByteArray("caf\xc3\xa9")
                                        << QByteArray("\xe2\x82\xac\xc3\xa9");
    // Keys typed fast come in one event.
    QTest::newRow("typed fast, beyond Latin-1 last") << "typed" << "ab\u20ac" << QByteArray("caf\xe9")
                                                     << QByteArray("abcaf\xe9");
    // In a file whose bytes are UTF-8, the paste is taken whole, "€" included.
    QTest::newRow("a UTF-8 file takes anything") << "pasted" << "5 €" << QByteArray("caf\xc3\xa9")
                                                 << QByteArray("5 \xe2\x82\xac" "caf\xc3\xa9");
}

// The text control would put a '?' in place of what Latin-1 has no room for, and the file would
// get it at the next save.
void TestFormEdit::latin1DocumentTakesOnlyWhatItCanHold()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, bytes);
    QVERIFY(writeFile(path(QStringLiteral("old.c")), file));
    TFormEdit *editor = host()->open(path(QStringLiteral("old.c")));
    editor->RichEdit1->setFocus();
    if (how == "typed") {
        // As a keyboard layout with the character sends it; QTest types ASCII only.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        // sendEvent delivers the event at once, so the text is in the document before textBytes
        // reads it.
        QCoreApplication::sendEvent(editor->RichEdit1, &key);
    } else if (how == "pasted") {
        // The paste goes through the system clipboard, so this row replaces whatever the clipboard
        // held before.
        QGuiApplication::clipboard()->setText(text);
        editor->RichEdit1->paste();
    } else {
        editor->findBar()->open(true);
        // The fields are looked up by object name, so renaming FindField or ReplaceField breaks
        // this row.
        editor->findBar()->findChild<QLineEdit *>("FindField")->setText(QStringLiteral("caf"));
        editor->findBar()->findChild<QLineEdit *>("ReplaceField")->setText(text);
        editor->findBar()->replaceEvery();
        // The note mentions Latin-1 exactly when the document is left as it was, that is, when the
        // replacement was refused.
        QCOMPARE(editor->findBar()->note().contains("Latin-1"), bytes == file);
    }
    QCOMPARE(editor->textBytes(), bytes);
}

void TestFormEdit::unreadableFileLeavesTextUnchanged()
{
    auto *editor = new TFormEdit(host());
    // The bytes are set straight, without a file, so the check after the failed load has a known
    // text.
    editor->setTextBytes("kept");
    const QString missing = path(QStringLiteral("missing.c"));
    try {
        // Loading a path that does not exist must throw Exception with a French message that names
        // the path.
        editor->load(missing);
        QFAIL("loading a missing file must fail");
    } catch (const Exception &error) {
        QCOMPARE(error.message(), QStringLiteral("Impossible d'ouvrir le fichier %1").arg(missing));
    }
    // The failed load leaves the text as it was, so an error while opening never wipes what was
    // there.
    QCOMPARE(editor->textBytes(), QByteArray("kept"));
}

void TestFormEdit::realChangesFollowTheSavePoint()
{
    auto *editor = new TFormEdit(host());
    editor->RichEdit1->setFocus();
    QVERIFY(!editor->hasRealChanges());
    // hasRealChanges compares the text with its save point, unlike Modified, which a key release
    // alone sets.
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("ab"));
    QVERIFY(editor->hasRealChanges());
    // The test relies on one undo taking back both typed characters, which brings the text back to
    // its save point.
    editor->RichEdit1->undo();
    QVERIFY(!editor->hasRealChanges());
    QTest::keyClicks(editor->RichEdit1, QStringLiteral("x"));
    host()->answerDialogs(true, path(QStringLiteral("x.c")));
    // A save moves the save point to the saved text, so the typed "x" no longer counts.
    QVERIFY(editor->saveAs());
    QVERIFY(!editor->hasRealChanges());
}

void TestFormEdit::keyReleaseSetsModified_data()
{
    QTest::addColumn<int>("key");
    // The arrow and modifier rows change no text, yet their release must still set Modified.
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("arrow") << int(Qt::Key_Left);
    QTest::newRow("shift") << int(Qt::Key_Shift);
    QTest::newRow("control") << int(Qt::Key_Control);
}

void TestFormEdit::keyReleaseSetsModified()
{
    QFETCH(int, key);
    auto *editor = new TFormEdit(host());
    editor->RichEdit1->setFocus();
    QCOMPARE(host()->modifiedChanges, 0);
    QTest::keyPress(editor->RichEdit1, Qt::Key(key));
    // The press alone must leave Modified unset, because only the release sets it.
    QVERIFY(!editor->Modified());
    QTest::keyRelease(editor->RichEdit1, Qt::Key(key));
    QVERIFY(editor->Modified());
    QCOMPARE(host()->modifiedChanges, 1); // the host shows the flag

    // Activating an unmodified window does not refresh the indicator; nor does closing the last one.
    auto *second = new TFormEdit(host());
    QCOMPARE(host()->editorWindows().active(), second);
    QCOMPARE(host()->modifiedChanges, 1);
    second->subWindow()->close();
    editor->subWindow()->close();
    QCOMPARE(host()->modifiedChanges, 1);
}

void TestFormEdit::closingDestroysTheWindow()
{
    auto *first = new TFormEdit(host());
    QPointer<TFormEdit> second = new TFormEdit(host());
    // Down changes no text, but its release still marks the window Modified, so closing it goes
    // through the ask that the host lets pass.
    QTest::keyClick(second->RichEdit1, Qt::Key_Down);
    QVERIFY(second->Modified());
    second->subWindow()->close();
    // The host's status list must hold this one message and nothing else.
    QCOMPARE(host()->statuses, QStringList{QStringLiteral("Window destroyed.")});
    // The QPointer turns null when the TFormEdit is deleted, and the check waits for that rather
    // than expecting it when close returns.
    QTRY_VERIFY(second.isNull());
    // Only the first window's sub-window is left in the area, and it becomes the active one.
    QCOMPARE(host()->editorWindows().area()->subWindowList().size(), 1);
    QCOMPARE(host()->editorWindows().active(), first);
}

// QTEST_MAIN runs every private slot, with init before each one and cleanup after it, and repeats
// both for each data row.
QTEST_MAIN(TestFormEdit)
#include "test_formedit.moc"
