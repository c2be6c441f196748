// The bars under the text: Find and Replace searching as you type and replacing, Go to line
// taking the caret to a line; and all of them closed by Escape, leaving the Modified rule alone,
// named for a screen reader, fitting the window.
#include "support/editorhost.h"
#include "support/textcontrol.h"
#include "editing/findbar.h"
#include "editing/gotolinebar.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// The bars that the Edit menu's Find, Replace and Go to line items open.
enum class Bar { Find, Replace, GoToLine };

// Find and Replace share one find bar, and open(true) also shows the replace field; Go to line has
// a bar of its own. The bar that was opened is returned so that callers can check it.
EditorBar *openBar(TFormEdit *editor, Bar bar)
{
    if (bar == Bar::GoToLine) {
        editor->goToLineBar()->open();
        return editor->goToLineBar();
    }
    editor->findBar()->open(bar == Bar::Replace);
    return editor->findBar();
}
} // namespace

// Registered so that Bar can be a column in barsFitTheWindowAtItsFirstSize_data.
Q_DECLARE_METATYPE(Bar)

class TestEditorBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findBarSearchesAsYouType();
    void findBarKeysAndNotes();
    void findBarOptions();
    void findBarTakesTheSelection();
    void replaceBarChangesTheDocument();
    void goToLineBar_data();
    void goToLineBar();
    void escapeClosesTheBarAndReturnsTheFocus();
    void barsLeaveModifiedAlone();
    void everyControlHasAName();
    void barsFitTheWindowAtItsFirstSize_data();
    void barsFitTheWindowAtItsFirstSize();

private:
    FakeEditorHost *host() const { return m_host.get(); }

    std::unique_ptr<FakeEditorHost> m_host;
};

void TestEditorBar::init()
{
    m_host = std::make_unique<FakeEditorHost>();
    // The host is shown and activated so that the checks against QApplication::focusWidget can
    // hold.
    QVERIFY(m_host->show());
    QVERIFY(m_host->activate());
}

void TestEditorBar::cleanup()
{
    m_host.reset();
}

// In "alpha beta alphabet", "alphab" matches only at 11. After Backspace, "alpha" still matches at
// 11, so the selection stays there and does not jump back to 0. Typing "x" gives no match and a
// note, and removing it again clears the note.
void TestEditorBar::findBarSearchesAsYouType()
{
    auto *editor = editorWith(host(), "alpha beta alphabet");
    QsciScintilla *text = editor->RichEdit1;
    openBar(editor, Bar::Find);
    FindBar *bar = editor->findBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!child<QWidget>(bar, "ReplaceField")->isVisible());
    auto *field = child<QLineEdit>(bar, "FindField");
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("alphab"));
    QCOMPARE(selectionStart(text), 11L);
    QCOMPARE(text->selectedText(), QStringLiteral("alphab"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(text->selectedText(), QStringLiteral("alpha"));
    QCOMPARE(selectionStart(text), 11L); // a match that still matches stays
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(bar->note(), QStringLiteral("No match"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(bar->note(), QString());
    // A new pattern is searched from the selection on.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("b"));
    // The search starts from the selection at 11, so the "b" of "beta" at 6 is passed over and the
    // match is at 16, in "alphabet".
    QCOMPARE(selectionStart(text), 16L);
}

// In "one two one two", "two" is at 4 and at 12. Return goes on to 12. Enter wraps to 4 with
// "Continued from the top". Shift+Return wraps back to 12 with "Continued from the bottom", then
// goes to 4 with no note. The two buttons step the same way.
void TestEditorBar::findBarKeysAndNotes()
{
    auto *editor = editorWith(host(), "one two one two");
    QsciScintilla *text = editor->RichEdit1;
    openBar(editor, Bar::Find);
    auto *field = child<QLineEdit>(editor->findBar(), "FindField");
    QTest::keyClicks(field, QStringLiteral("two"));
    QCOMPARE(selectionStart(text), 4L);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(selectionStart(text), 12L);
    QCOMPARE(editor->findBar()->note(), QString());
    QTest::keyClick(field, Qt::Key_Enter);
    QCOMPARE(selectionStart(text), 4L);
    QCOMPARE(editor->findBar()->note(), QStringLiteral("Continued from the top"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selectionStart(text), 12L);
    QCOMPARE(editor->findBar()->note(), QStringLiteral("Continued from the bottom"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selectionStart(text), 4L);
    QCOMPARE(editor->findBar()->note(), QString());
    child<QPushButton>(editor->findBar(), "FindNext")->click();
    QCOMPARE(selectionStart(text), 12L);
    child<QPushButton>(editor->findBar(), "FindPrevious")->click();
    QCOMPARE(selectionStart(text), 4L);
    QCOMPARE(QApplication::focusWidget(), field); // Enter searched; it typed nothing into the text
    QCOMPARE(editor->textBytes(), QByteArray("one two one two"));
}

// In "Lda lda ldax", a search that ignores case matches at 0. Match case searches again and finds
// 4. Next finds "ldax" at 8. Whole words then rejects "ldax" and wraps to 4, with the note.
void TestEditorBar::findBarOptions()
{
    auto *editor = editorWith(host(), "Lda lda ldax");
    QsciScintilla *text = editor->RichEdit1;
    openBar(editor, Bar::Find);
    FindBar *bar = editor->findBar();
    QTest::keyClicks(child<QLineEdit>(bar, "FindField"), QStringLiteral("lda"));
    QCOMPARE(selectionStart(text), 0L);
    child<QCheckBox>(bar, "MatchCase")->click(); // searches again from the selection
    QCOMPARE(selectionStart(text), 4L);
    child<QPushButton>(bar, "FindNext")->click();
    QCOMPARE(selectionStart(text), 8L);
    child<QCheckBox>(bar, "WholeWords")->click();
    QCOMPARE(selectionStart(text), 4L);
    QCOMPARE(bar->note(), QStringLiteral("Continued from the top"));
}

void TestEditorBar::findBarTakesTheSelection()
{
    auto *editor = editorWith(host(), "jsr init\njsr main\n");
    QsciScintilla *text = editor->RichEdit1;
    // In "jsr init\njsr main\n", offsets 13 to 17 select "main", and the field takes that text
    // already selected.
    select(text, 13, 17);
    openBar(editor, Bar::Find);
    auto *field = child<QLineEdit>(editor->findBar(), "FindField");
    QCOMPARE(field->text(), QStringLiteral("main"));
    QCOMPARE(field->selectedText(), QStringLiteral("main")); // typing replaces it
    editor->findBar()->closeBar();
    // A selection over more than one line is no pattern; the last one stays.
    select(text, 0, 12);
    openBar(editor, Bar::Find);
    QCOMPARE(field->text(), QStringLiteral("main"));
}

// "lda" is at 0, 7 and 14. Replace one changes the first and selects the one at 7, and Return in
// the replace field changes that one too. Replace all then finds only one left and says so, and a
// second Replace all finds none.
void TestEditorBar::replaceBarChangesTheDocument()
{
    auto *editor = editorWith(host(), "lda #1\nlda #2\nlda #3\n");
    QsciScintilla *text = editor->RichEdit1;
    openBar(editor, Bar::Replace);
    FindBar *bar = editor->findBar();
    QVERIFY(child<QWidget>(bar, "ReplaceField")->isVisible());
    QTest::keyClicks(child<QLineEdit>(bar, "FindField"), QStringLiteral("lda"));
    QTest::keyClicks(child<QLineEdit>(bar, "ReplaceField"), QStringLiteral("ldx"));
    child<QPushButton>(bar, "ReplaceOne")->click();
    QCOMPARE(editor->textBytes(), QByteArray("ldx #1\nlda #2\nlda #3\n"));
    QCOMPARE(selectionStart(text), 7L); // on to the next match
    QTest::keyClick(child<QLineEdit>(bar, "ReplaceField"), Qt::Key_Return);
    QCOMPARE(editor->textBytes(), QByteArray("ldx #1\nldx #2\nlda #3\n"));
    child<QPushButton>(bar, "ReplaceAll")->click();
    QCOMPARE(editor->textBytes(), QByteArray("ldx #1\nldx #2\nldx #3\n"));
    QCOMPARE(bar->note(), QStringLiteral("Replaced 1 match"));
    child<QPushButton>(bar, "ReplaceAll")->click();
    QCOMPARE(bar->note(), QStringLiteral("No match"));
    // hasRealChanges is true while Modified() stays false, so the close question that follows has
    // to rest on the real changes.
    QVERIFY(editor->hasRealChanges());
    QVERIFY(!editor->Modified());
    // The close question protects what Replace changed.
    host()->answers = {SaveAnswer::Cancel};
    editor->subWindow()->close();
    QCOMPARE(host()->questions, QStringList{QStringLiteral("New File")});
    QCOMPARE(host()->editorWindows().active(), editor);
}

void TestEditorBar::goToLineBar_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line"); // -1: refused, the caret stays
    QTest::newRow("a line") << "50" << 49;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("past the end") << "5000" << 99;
    QTest::newRow("not a number") << "fifty" << -1;
    QTest::newRow("nothing") << "" << -1;
}

void TestEditorBar::goToLineBar()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QByteArray text;
    for (int i = 1; i < 100; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    auto *editor = editorWith(host(), text + "last");
    editor->RichEdit1->setCursorPosition(10, 2);
    openBar(editor, Bar::GoToLine);
    GoToLineBar *bar = editor->goToLineBar();
    auto *field = child<QLineEdit>(bar, "LineField");
    // The placeholder shows the range of line numbers, from 1 to the line count.
    QCOMPARE(field->placeholderText(), QStringLiteral("1-100"));
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    int caretLine = -1, index = -1;
    editor->RichEdit1->getCursorPosition(&caretLine, &index);
    if (line < 0) {
        QCOMPARE(caretLine, 10);
        QCOMPARE(index, 2);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->note(), QStringLiteral("Not a line number"));
        QCOMPARE(QApplication::focusWidget(), field);
    } else {
        QCOMPARE(caretLine, line);
        QCOMPARE(index, 0);
        QVERIFY(!bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor->RichEdit1);
    }
    // Opened again, the field is empty.
    openBar(editor, Bar::GoToLine);
    QCOMPARE(field->text(), QString());
    QCOMPARE(bar->note(), QString());
}

void TestEditorBar::escapeClosesTheBarAndReturnsTheFocus()
{
    auto *editor = editorWith(host(), "abc");
    // After each bar opens, the focus must be in one of its own fields; Escape then hides the bar
    // and gives the focus back to the text.
    for (const Bar which : {Bar::Find, Bar::Replace, Bar::GoToLine}) {
        EditorBar *bar = openBar(editor, which);
        QVERIFY(bar->isVisible());
        QWidget *field = QApplication::focusWidget();
        QVERIFY(bar->isAncestorOf(field));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor->RichEdit1);
    }
    // The close button does the same.
    openBar(editor, Bar::Find);
    child<QToolButton>(editor->findBar(), "CloseBar")->click();
    QVERIFY(!editor->findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor->RichEdit1);
    // The layout is redone after the bar hides, so the check waits until the text fills the editor
    // again.
    QTRY_COMPARE(editor->RichEdit1->geometry(), editor->rect()); // the text has the room again
}

// modifiedChanges counts the host's notices that Modified changed. Searching, replacing-field
// typing, an option, Escape and Go to line must not move it. A Right key in the text then sets
// Modified and gives exactly one notice.
void TestEditorBar::barsLeaveModifiedAlone()
{
    auto *editor = editorWith(host(), "one two\nthree\n");
    QCOMPARE(host()->modifiedChanges, 0);
    openBar(editor, Bar::Replace);
    FindBar *bar = editor->findBar();
    QTest::keyClicks(child<QLineEdit>(bar, "FindField"), QStringLiteral("two"));
    QTest::keyClick(child<QLineEdit>(bar, "FindField"), Qt::Key_Return);
    QTest::keyClicks(child<QLineEdit>(bar, "ReplaceField"), QStringLiteral("2"));
    child<QCheckBox>(bar, "MatchCase")->click();
    QTest::keyClick(child<QLineEdit>(bar, "FindField"), Qt::Key_Escape);
    openBar(editor, Bar::GoToLine);
    QTest::keyClicks(child<QLineEdit>(editor->goToLineBar(), "LineField"), QStringLiteral("2"));
    QTest::keyClick(child<QLineEdit>(editor->goToLineBar(), "LineField"), Qt::Key_Return);
    QVERIFY(!editor->Modified());
    QCOMPARE(host()->modifiedChanges, 0); // the host's indicator stays as it was
    QVERIFY(!editor->hasRealChanges());
    // A key released in the text still counts.
    QTest::keyClick(editor->RichEdit1, Qt::Key_Right);
    QVERIFY(editor->Modified());
    QCOMPARE(host()->modifiedChanges, 1);
}

// Every control that takes the focus, and every label, gets an accessible interface. Labels other
// than notes are skipped as captions, and each remaining control must have a non-empty accessible
// name; a failure names the control by its object name.
void TestEditorBar::everyControlHasAName()
{
    auto *editor = editorWith(host(), "x");
    openBar(editor, Bar::Replace);
    const QList<QWidget *> bars{editor->findBar(), editor->goToLineBar()};
    for (QWidget *bar : bars) {
        for (QWidget *control : bar->findChildren<QWidget *>()) {
            if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<QLabel *>(control))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            const bool isNote = control->objectName().endsWith(QLatin1String("Note"));
            if (qobject_cast<QLabel *>(control) && !isNote)
                continue; // a caption; it names its field
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        }
    }
}

void TestEditorBar::barsFitTheWindowAtItsFirstSize_data()
{
    QTest::addColumn<Bar>("which");
    QTest::newRow("find") << Bar::Find;
    QTest::newRow("replace") << Bar::Replace;
    QTest::newRow("go to line") << Bar::GoToLine;
}

// For each kind of bar in a new window, only visible controls with no child widgets are checked.
// Each must be at least as wide as its minimum size hint and must not overlap any control checked
// before it, with both placed in bar coordinates.
void TestEditorBar::barsFitTheWindowAtItsFirstSize()
{
    QFETCH(Bar, which);
    QWidget *bar = openBar(editorWith(host(), "x"), which);
    QTRY_VERIFY(bar->isVisible());
    // Every control is as wide as it needs to be, and none covers another.
    QList<QWidget *> controls;
    for (QWidget *control : bar->findChildren<QWidget *>()) {
        if (!control->isVisible() || control->findChildren<QWidget *>().size() > 0)
            continue;
        QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
        const QRect place(control->mapTo(bar, QPoint(0, 0)), control->size());
        for (QWidget *other : std::as_const(controls)) {
            const QRect otherPlace(other->mapTo(bar, QPoint(0, 0)), other->size());
            QVERIFY2(!place.intersects(otherPlace),
                     qPrintable(control->objectName() + QLatin1String(" covers ") + other->objectName()));
        }
        controls << control;
    }
    // At least three controls must be checked, so that an empty or hidden bar cannot pass.
    QVERIFY(controls.size() >= 3);
}

QTEST_MAIN(TestEditorBar)
#include "test_editorbar.moc"
