// Find, Replace and Go to line: the search itself, the bars under the text, the Edit menu
// items, and the Modified rule with the bars in use.
#include "core/bytesearch.h"
#include "editing/findbar.h"
#include "editing/formedit.h"
#include "editing/gotoline.h"
#include "editing/gotolinebar.h"
#include "editing/textsearch.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

// Registered so that both enums can be used as QFETCH column types.
Q_DECLARE_METATYPE(SearchFrom)
Q_DECLARE_METATYPE(SearchOutcome)

class SearchTest : public QObject
{
    Q_OBJECT

private slots:
    void lineToGoTo_data();
    void lineToGoTo();
    void findBytes_data();
    void findBytes();

    void init();
    void cleanup();
    void editMenuItems();
    void findText_data();
    void findText();
    void replaceSelectedMatch_data();
    void replaceSelectedMatch();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllKeepsCaretAndView();
    void findBarSearchesAsYouType();
    void findBarKeysAndNotes();
    void findBarOptions();
    void findBarTakesTheSelection();
    void escapeClosesTheBarAndReturnsTheFocus();
    void barsLeaveModifiedAlone();
    void replaceBarChangesTheDocument();
    void goToLineBar_data();
    void goToLineBar();
    void goToLineCentresTheLine();
    void commandsWithoutEditorDoNothing();
    void everyControlHasAName();
    void barsFitTheWindowAtItsFirstSize_data();
    void barsFitTheWindowAtItsFirstSize();

private:
    // Makes an editor with the given bytes set directly rather than typed, so it starts with no
    // Modified flag, and gives the text the focus.
    TFormEdit *editorWith(const QByteArray &text);
    QString panel(int index) const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Panel%1").arg(index))->text();
    }
    void trigger(const char *actionName)
    {
        m_window->findChild<QAction *>(QLatin1String(actionName))->trigger();
    }
    // Looks up a child widget by object name. A missing child stops the whole run with qFatal
    // instead of crashing on a null pointer.
    template <typename T> T *child(QWidget *parent, const char *name)
    {
        auto *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    // Scintilla positions are byte offsets, so in UTF-8 text "é" takes two positions.
    static long selectionStart(QsciScintilla *text) { return text->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART); }
    static long selectionEnd(QsciScintilla *text) { return text->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND); }
    static void select(QsciScintilla *text, long start, long end)
    {
        // SCI_SETSEL takes the anchor first and the caret second.
        text->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(start), end);
    }

    std::unique_ptr<TForm1> m_window;
};

// lineToGoTo turns typed text into a zero-based line for a document of 10 lines, or refuses it.
// Numbers below 1 go to the first line and numbers past the end go to the last. Blanks around the
// number and a leading plus sign are accepted. Anything that is not a decimal integer is refused.
void SearchTest::lineToGoTo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line"); // -1: refused
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("middle") << "4" << 3;
    QTest::newRow("last") << "10" << 9;
    QTest::newRow("blanks around") << " 7 " << 6;
    QTest::newRow("plus sign") << "+2" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("past the end") << "11" << 9;
    // A number too big for int is still clamped to the last line, 9, and not refused.
    QTest::newRow("far past the end") << "99999999999999999999999" << 9;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << "  " << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("number and letters") << "12abc" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("hex") << "0x10" << -1;
    QTest::newRow("sign alone") << "-" << -1;
}

void SearchTest::lineToGoTo()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    const std::optional<int> target = ::lineToGoTo(typed, 10);
    QCOMPARE(target.value_or(-1), line);
}

// findBytes looks for a byte pattern starting at a given index, forward or backward, with optional
// case folding. It returns the match index or -1.
void SearchTest::findBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("found");
    //                                          0123456789
    QTest::newRow("forward") << QByteArray("abcabcabc") << QByteArray("cab") << 0 << true << false << 2;
    // Forward search includes a match that starts exactly at the starting index.
    QTest::newRow("forward from a match") << QByteArray("abcabcabc") << QByteArray("cab") << 2 << true << false << 2;
    QTest::newRow("forward past it") << QByteArray("abcabcabc") << QByteArray("cab") << 3 << true << false << 5;
    QTest::newRow("forward, none after") << QByteArray("abcabcabc") << QByteArray("cab") << 6 << true << false << -1;
    // Backward search finds the nearest match that starts at or before the index. From 6 or 5 it
    // finds 5; from 4 it finds 2; from 1 it finds nothing.
    QTest::newRow("backward") << QByteArray("abcabcabc") << QByteArray("cab") << 6 << false << false << 5;
    QTest::newRow("backward from a match") << QByteArray("abcabcabc") << QByteArray("cab") << 5 << false << false << 5;
    QTest::newRow("backward before it") << QByteArray("abcabcabc") << QByteArray("cab") << 4 << false << false << 2;
    QTest::newRow("backward, none before") << QByteArray("abcabcabc") << QByteArray("cab") << 1 << false << false << -1;
    // Candidate starts overlap here: "aab" is found at 2 in "aaaab", so the search does not skip
    // ahead past a partial match.
    QTest::newRow("repeated bytes") << QByteArray("aaaab") << QByteArray("aab") << 0 << true << false << 2;
    QTest::newRow("repeated bytes, backward") << QByteArray("baaaa") << QByteArray("baa") << 2 << false << false << 0;
    QTest::newRow("whole text") << QByteArray("xyz") << QByteArray("xyz") << 0 << true << false << 0;
    QTest::newRow("longer than the text") << QByteArray("xy") << QByteArray("xyz") << 0 << true << false << -1;
    // Backward from 2 is past the last position where "yz" could start (1), and gives -1 rather
    // than being clamped. Like a start of -1, it counts as out of range.
    QTest::newRow("from past the last start") << QByteArray("xyz") << QByteArray("yz") << 2 << false << false << -1;
    QTest::newRow("from before the text") << QByteArray("xyz") << QByteArray("x") << -1 << true << false << -1;
    QTest::newRow("empty pattern") << QByteArray("xyz") << QByteArray() << 0 << true << false << -1;
    QTest::newRow("case kept") << QByteArray("Sprite sprite") << QByteArray("sprite") << 0 << true << false << 7;
    QTest::newRow("case ignored") << QByteArray("SPRITE sprite") << QByteArray("sPrItE") << 0 << true << true << 0;
    QTest::newRow("case ignored, backward") << QByteArray("sprite SPRITE") << QByteArray("Sprite") << 7 << false << true << 7;
    // '[' and '{' differ by the same bit as 'A' and 'a' but are not letters, so they do not fold.
    QTest::newRow("only ASCII letters fold") << QByteArray("[\\]@") << QByteArray("{|}`") << 0 << true << true << -1;
    // Bytes at or above 0x80 are compared exactly, even with case folding on.
    QTest::newRow("high bytes kept") << QByteArray("caf\xc3\xa9") << QByteArray("\xc3\xa9") << 0 << true << true << 3;
}

void SearchTest::findBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(bool, ignoreCase);
    QFETCH(int, found);
    QCOMPARE(::findBytes(text, pattern, from, forward, ignoreCase), qsizetype(found));
}

void SearchTest::init()
{
    // Every save question is answered Discard, so closing windows in cleanup never waits on a
    // question.
    setSaveQuestionHook([](const QString &) { return SaveAnswer::Discard; });
    m_window = std::make_unique<TForm1>();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void SearchTest::cleanup()
{
    m_window.reset();
    setSaveQuestionHook({});
}

TFormEdit *SearchTest::editorWith(const QByteArray &text)
{
    auto *editor = new TFormEdit(m_window.get());
    editor->setTextBytes(text);
    editor->RichEdit1->setFocus();
    return editor;
}

// Checks the Edit menu layout: Clear1 at index 3, a separator at 4, and Find, Replace and Go to
// line at 5 to 7, each with its caption and shortcut.
void SearchTest::editMenuItems()
{
    // The items after these are source navigation's.
    const QList<QAction *> items = m_window->findChild<QMenu *>(QStringLiteral("edit1"))->actions();
    QVERIFY(items.size() >= 8);
    QCOMPARE(items.at(3)->objectName(), QStringLiteral("Clear1"));
    QVERIFY(items.at(4)->isSeparator());
    const struct { const char *name, *caption, *shortcut; } expected[] = {
        {"Find1", "&Find...", "Ctrl+F"}, {"Replace1", "&Replace...", "Ctrl+H"}, {"Gotoline1", "&Go to line...", "Ctrl+G"}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items.at(5 + i)->objectName(), QLatin1String(expected[i].name));
        QCOMPARE(items.at(5 + i)->text(), QLatin1String(expected[i].caption));
        QCOMPARE(items.at(5 + i)->shortcut(), QKeySequence(QLatin1String(expected[i].shortcut)));
    }
}

// findText searches the control from the point chosen by SearchFrom, selects the match, and
// reports Found, FoundAfterWrapping or NotFound.
void SearchTest::findText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("selectedFrom");
    QTest::addColumn<int>("selectedTo");
    QTest::addColumn<SearchFrom>("from");
    QTest::addColumn<SearchOutcome>("outcome");
    QTest::addColumn<int>("matchStart"); // the selection's start afterwards
    const auto after = SearchFrom::AfterSelection, before = SearchFrom::BeforeSelection,
               typed = SearchFrom::SelectionStart;
    const auto found = SearchOutcome::Found, wrapped = SearchOutcome::FoundAfterWrapping,
               none = SearchOutcome::NotFound;
    //                                      0123456789012
    QTest::newRow("next") << QByteArray("one two one") << "one" << false << false << 1 << 1 << after << found << 8;
    // AfterSelection starts at the selection's end, so the match that is already selected (0 to 3)
    // is skipped and the next one at 8 is found.
    QTest::newRow("next skips the selection") << QByteArray("one two one") << "one" << false << false << 0 << 3 << after << found << 8;
    QTest::newRow("next wraps") << QByteArray("one two one") << "one" << false << false << 8 << 11 << after << wrapped << 0;
    QTest::newRow("previous") << QByteArray("one two one") << "one" << false << false << 8 << 11 << before << found << 0;
    // BeforeSelection looks before the selection's start and, finding nothing there, wraps around
    // to the last match at 8.
    QTest::newRow("previous wraps") << QByteArray("one two one") << "one" << false << false << 0 << 3 << before << wrapped << 8;
    // When the only match is the one selected, searching again wraps back onto it and reports the
    // wrap.
    QTest::newRow("the only match, wrapped onto") << QByteArray("one two") << "one" << false << false << 0 << 3 << after << wrapped << 0;
    // SelectionStart searches from the selection's start, so a match that begins there stays. Here
    // the partial selection 8 to 10 grows into the whole "one".
    QTest::newRow("as typed keeps the match") << QByteArray("one two one") << "one" << false << false << 8 << 10 << typed << found << 8;
    // The caret at 9 is past the only "two" at 4, so the search wraps to reach it.
    QTest::newRow("as typed wraps") << QByteArray("one two one") << "two" << false << false << 9 << 9 << typed << wrapped << 4;
    QTest::newRow("any case") << QByteArray("one Two") << "TWO" << false << false << 0 << 0 << after << found << 4;
    QTest::newRow("matching case") << QByteArray("one Two two") << "two" << true << false << 0 << 0 << after << found << 8;
    QTest::newRow("matching case, none") << QByteArray("one Two") << "two" << true << false << 0 << 0 << after << none << 0;
    QTest::newRow("part of a word") << QByteArray("someone one") << "one" << false << false << 0 << 0 << after << found << 4;
    QTest::newRow("whole word") << QByteArray("someone one") << "one" << false << true << 0 << 0 << after << found << 8;
    QTest::newRow("whole word, none") << QByteArray("someone ones") << "one" << false << true << 0 << 0 << after << none << 0;
    // When nothing is found, the selection stays where it was, from 2 to 5.
    QTest::newRow("no match") << QByteArray("one two") << "three" << false << false << 2 << 5 << after << none << 2;
    QTest::newRow("empty pattern") << QByteArray("one two") << "" << false << false << 2 << 5 << after << none << 2;
    // CRLF counts as two positions: a=0, LF=1, b=2, CR=3, LF=4, c=5, blank=6, x=7.
    QTest::newRow("later line") << QByteArray("a\nb\r\nc x") << "x" << false << false << 0 << 0 << after << found << 7;
    // "café " is six bytes, so the second "café" starts at byte 6.
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9") << false << false << 0 << 5 << after << found << 6;
    QTest::newRow("utf-8, any case") << QByteArray("x CAF\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9") << false << false << 0 << 0 << after << found << 2;
    // Only ASCII letters match in either case, as in the text control's own Replace.
    QTest::newRow("other letters keep case") << QByteArray("x caf\xc3\xa9") << QString::fromUtf8("CAF\xc3\x89") << false << false << 0 << 0 << after << none << 0;
    // The byte \xef is not valid UTF-8 on its own, yet it takes exactly one position, which puts x
    // at byte 6.
    QTest::newRow("latin-1 text") << QByteArray("na\xefve x") << "X" << false << false << 0 << 0 << after << found << 6;
    // With 0 to 2 selected, the next search starts at 2 and finds the overlapping match there.
    QTest::newRow("overlapping") << QByteArray("aaaa") << "aa" << false << false << 0 << 2 << after << found << 2;
    QTest::newRow("at the very end") << QByteArray("ab xy") << "XY" << false << false << 0 << 0 << after << found << 3;
    QTest::newRow("previous from the end") << QByteArray("xy ab") << "xy" << false << false << 5 << 5 << before << found << 0;
    // The "one" inside "someone" is not a whole word, so searching backward from the end skips it
    // and finds position 0.
    QTest::newRow("previous whole word") << QByteArray("one someone") << "one" << false << true << 11 << 11 << before << found << 0;
    QTest::newRow("previous, matching case") << QByteArray("two Two tWo") << "Two" << true << false << 11 << 11 << before << found << 4;
}

void SearchTest::findText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, selectedFrom);
    QFETCH(int, selectedTo);
    QFETCH(SearchFrom, from);
    QFETCH(SearchOutcome, outcome);
    QFETCH(int, matchStart);
    auto *editor = editorWith(text);
    QsciScintilla *control = editor->RichEdit1;
    select(control, selectedFrom, selectedTo);
    QCOMPARE(::findText(control, pattern, {caseSensitive, wholeWords}, from), outcome);
    QCOMPARE(selectionStart(control), long(matchStart));
    if (outcome == SearchOutcome::NotFound)
        QCOMPARE(selectionEnd(control), long(selectedTo));
    else
        QCOMPARE(control->selectedText(), QString::fromUtf8(text.mid(matchStart, selectionEnd(control) - matchStart)));
    // Searching never edits the text.
    QCOMPARE(editor->textBytes(), text);
}

// replaceSelectedMatch replaces the selection only when it is exactly one match of the pattern. A
// partial selection, an empty one or one that does not match is left alone.
void SearchTest::replaceSelectedMatch_data()
{
    QTest::addColumn<int>("selectedFrom");
    QTest::addColumn<int>("selectedTo");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("a match") << 4 << 7 << true << QByteArray("one TWO two");
    QTest::newRow("a match in another case") << 8 << 11 << true << QByteArray("one two TWO");
    QTest::newRow("part of a match") << 4 << 6 << false << QByteArray("one two two");
    QTest::newRow("no match") << 0 << 3 << false << QByteArray("one two two");
    QTest::newRow("nothing selected") << 4 << 4 << false << QByteArray("one two two");
}

void SearchTest::replaceSelectedMatch()
{
    QFETCH(int, selectedFrom);
    QFETCH(int, selectedTo);
    QFETCH(bool, replaced);
    QFETCH(QByteArray, after);
    auto *editor = editorWith("one two two");
    QsciScintilla *text = editor->RichEdit1;
    select(text, selectedFrom, selectedTo);
    // Empty options: case is ignored and parts of words match.
    QCOMPARE(::replaceSelectedMatch(text, QStringLiteral("two"), QStringLiteral("TWO"), {}), replaced);
    QCOMPARE(editor->textBytes(), after);
    QCOMPARE(selectionStart(text), long(selectedFrom));
    // After a replacement the selection starts where it did and covers the three bytes of "TWO".
    QCOMPARE(selectionEnd(text), replaced ? long(selectedFrom + 3) : long(selectedTo));
    // A real change exists only when a replacement happened.
    QCOMPARE(editor->hasRealChanges(), replaced);
}

// replaceAll returns how many matches it replaced and makes all of them one undo step. A single
// undo brings back the original text, leaves nothing more to undo, and clears the real-change
// state.
void SearchTest::replaceAllIsOneUndoStep_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("longer") << QByteArray("a b a\nb a") << "a" << "xyz" << false << false << 3 << QByteArray("xyz b xyz\nb xyz");
    QTest::newRow("shorter") << QByteArray("abc abc") << "abc" << "" << false << false << 2 << QByteArray(" ");
    // The inserted text is not searched again: "aa" becomes "abab" after 2 replacements, with no
    // loop on the "a" inside "ab".
    QTest::newRow("replacement holds the pattern") << QByteArray("aa") << "a" << "ab" << false << false << 2 << QByteArray("abab");
    QTest::newRow("any case") << QByteArray("Ab aB ab") << "ab" << "c" << false << false << 3 << QByteArray("c c c");
    QTest::newRow("matching case") << QByteArray("Ab aB ab") << "ab" << "c" << true << false << 1 << QByteArray("Ab aB c");
    QTest::newRow("whole words") << QByteArray("lda ldax lda") << "lda" << "ldx" << false << true << 2 << QByteArray("ldx ldax ldx");
    QTest::newRow("at the very end") << QByteArray("x\r\nend") << "end" << "fin" << false << false << 1 << QByteArray("x\r\nfin");
    // With nothing replaced, no undo step is recorded at all.
    QTest::newRow("no match") << QByteArray("abc") << "z" << "y" << false << false << 0 << QByteArray("abc");
}

void SearchTest::replaceAllIsOneUndoStep()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, count);
    QFETCH(QByteArray, after);
    auto *editor = editorWith(text);
    QCOMPARE(::replaceAll(editor->RichEdit1, pattern, replacement, {caseSensitive, wholeWords}), count);
    QCOMPARE(editor->textBytes(), after);
    QCOMPARE(editor->hasRealChanges(), count > 0);
    QCOMPARE(editor->RichEdit1->isUndoAvailable(), count > 0);
    editor->RichEdit1->undo();
    QCOMPARE(editor->textBytes(), text);
    QVERIFY(!editor->hasRealChanges());
    QVERIFY(!editor->RichEdit1->isUndoAvailable());
}

void SearchTest::replaceAllKeepsCaretAndView()
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "word " + QByteArray::number(i) + '\n';
    auto *editor = editorWith(text);
    QsciScintilla *control = editor->RichEdit1;
    control->setCursorPosition(200, 5); // before "200"
    control->setFirstVisibleLine(190);
    QCOMPARE(::replaceAll(control, QStringLiteral("word"), QStringLiteral("w"), {}), 300);
    int line = -1, index = -1;
    control->getCursorPosition(&line, &index);
    QCOMPARE(line, 200);
    QCOMPARE(index, 2);
    QCOMPARE(control->firstVisibleLine(), 190);
    QVERIFY(!control->hasSelectedText());
}

// Find opens the bar without the replace field and puts the focus in the find field. Typed text is
// searched at once: "alphab" first matches at 11, inside "alphabet".
void SearchTest::findBarSearchesAsYouType()
{
    auto *editor = editorWith("alpha beta alphabet");
    QsciScintilla *text = editor->RichEdit1;
    trigger("Find1");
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
    // After Backspace the pattern "alpha" also matches at 0, but the search starts at the
    // selection's start, so the match at 11 stays.
    QCOMPARE(selectionStart(text), 11L); // a match that still matches stays
    QTest::keyClicks(field, QStringLiteral("x"));
    QCOMPARE(bar->note(), QStringLiteral("No match"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(bar->note(), QString());
    // A new pattern is searched from the selection on.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("b"));
    QCOMPARE(selectionStart(text), 16L);
}

// In the find field, Return and Enter go to the next match and Shift+Return to the previous. In
// "one two one two" the matches are at 4 and 12. Wrapping from 12 back to 4 notes "from the top",
// wrapping backward from 4 to 12 notes "from the bottom", and a search without a wrap clears the
// note.
void SearchTest::findBarKeysAndNotes()
{
    auto *editor = editorWith("one two one two");
    QsciScintilla *text = editor->RichEdit1;
    trigger("Find1");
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

// Clicking an option searches again from the selection's start. With Match case on, "Lda" at 0
// stops matching, so 4 is found. FindNext gives the "lda" inside "ldax" at 8. With Whole words on,
// 8 no longer matches and nothing follows it, so the search wraps to 4.
void SearchTest::findBarOptions()
{
    auto *editor = editorWith("Lda lda ldax");
    QsciScintilla *text = editor->RichEdit1;
    trigger("Find1");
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

// Find takes a selection within one line as its pattern. Here 13 to 17 is "main" on the second
// line, after "jsr init" (0 to 7), LF at 8 and "jsr " (9 to 12).
void SearchTest::findBarTakesTheSelection()
{
    auto *editor = editorWith("jsr init\njsr main\n");
    QsciScintilla *text = editor->RichEdit1;
    select(text, 13, 17);
    trigger("Find1");
    auto *field = child<QLineEdit>(editor->findBar(), "FindField");
    QCOMPARE(field->text(), QStringLiteral("main"));
    QCOMPARE(field->selectedText(), QStringLiteral("main")); // typing replaces it
    editor->findBar()->closeBar();
    // A selection over more than one line is no pattern; the last one stays.
    select(text, 0, 12);
    trigger("Find1");
    QCOMPARE(field->text(), QStringLiteral("main"));
}

// For each of the three bars, the focus starts inside the bar, and Escape hides the bar and gives
// the focus back to the text.
void SearchTest::escapeClosesTheBarAndReturnsTheFocus()
{
    auto *editor = editorWith("abc");
    for (const char *command : {"Find1", "Replace1", "Gotoline1"}) {
        trigger(command);
        EditorBar *bar = qstrcmp(command, "Gotoline1") == 0 ? static_cast<EditorBar *>(editor->goToLineBar())
                                                            : editor->findBar();
        QVERIFY(bar->isVisible());
        QWidget *field = QApplication::focusWidget();
        QVERIFY(bar->isAncestorOf(field));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor->RichEdit1);
    }
    // The close button does the same.
    trigger("Find1");
    child<QToolButton>(editor->findBar(), "CloseBar")->click();
    QVERIFY(!editor->findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor->RichEdit1);
    // Polled because the layout settles after the bar is hidden, and only then does the text fill
    // the editor again.
    QTRY_COMPARE(editor->RichEdit1->geometry(), editor->rect()); // the text has the room again
}

// Typing into the bars' fields, searching, ticking options and going to a line all leave Modified
// clear and panel 1 empty, even though they move the selection and the caret.
void SearchTest::barsLeaveModifiedAlone()
{
    auto *editor = editorWith("one two\nthree\n");
    QCOMPARE(panel(1), QString());
    trigger("Replace1");
    FindBar *bar = editor->findBar();
    QTest::keyClicks(child<QLineEdit>(bar, "FindField"), QStringLiteral("two"));
    QTest::keyClick(child<QLineEdit>(bar, "FindField"), Qt::Key_Return);
    QTest::keyClicks(child<QLineEdit>(bar, "ReplaceField"), QStringLiteral("2"));
    child<QCheckBox>(bar, "MatchCase")->click();
    QTest::keyClick(child<QLineEdit>(bar, "FindField"), Qt::Key_Escape);
    trigger("Gotoline1");
    QTest::keyClicks(child<QLineEdit>(editor->goToLineBar(), "LineField"), QStringLiteral("2"));
    QTest::keyClick(child<QLineEdit>(editor->goToLineBar(), "LineField"), Qt::Key_Return);
    // Checks every flag after all the bar actions above, none of which went through a key in the
    // text.
    QVERIFY(!editor->Modified());
    QCOMPARE(panel(1), QString());
    QVERIFY(!editor->hasRealChanges());
    // A key released in the text still counts.
    QTest::keyClick(editor->RichEdit1, Qt::Key_Right);
    QVERIFY(editor->Modified());
    QCOMPARE(panel(1), QStringLiteral("Modified"));
}

// ReplaceOne, or Return in the replace field, replaces the current match and moves on to the next:
// 7 is the start of the second line. Replace All reports its count in the note, and a Replace All
// with nothing left notes "No match".
void SearchTest::replaceBarChangesTheDocument()
{
    auto *editor = editorWith("lda #1\nlda #2\nlda #3\n");
    QsciScintilla *text = editor->RichEdit1;
    trigger("Replace1");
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
    // Replacing makes real changes but leaves Modified clear, because no key went to the text
    // itself.
    QVERIFY(editor->hasRealChanges());
    QVERIFY(!editor->Modified());
    // The close question protects what Replace changed.
    QStringList asked;
    // The hook captures the local list by reference, so the Discard hook must be put back before
    // this function returns. That also lets cleanup close the window without the question
    // cancelling it.
    setSaveQuestionHook([&asked](const QString &caption) {
        asked << caption;
        return SaveAnswer::Cancel;
    });
    editor->subWindow()->close();
    QCOMPARE(asked, QStringList{QStringLiteral("New File")});
    // Cancel kept the window, so the same editor is still the active one.
    QCOMPARE(m_window->activeEditor(), editor);
    setSaveQuestionHook([](const QString &) { return SaveAnswer::Discard; });
}

// The document has 100 lines, 99 of the form "line n" and then "last", and the bar takes line
// numbers from 1, which shows as the placeholder "1-100". The caret goes to column 0 of the
// zero-based line.
void SearchTest::goToLineBar_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line"); // -1: refused, the caret stays
    QTest::newRow("a line") << "50" << 49;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("past the end") << "5000" << 99;
    QTest::newRow("not a number") << "fifty" << -1;
    QTest::newRow("nothing") << "" << -1;
}

void SearchTest::goToLineBar()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QByteArray text;
    for (int i = 1; i < 100; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    auto *editor = editorWith(text + "last");
    editor->RichEdit1->setCursorPosition(10, 2);
    trigger("Gotoline1");
    GoToLineBar *bar = editor->goToLineBar();
    auto *field = child<QLineEdit>(bar, "LineField");
    QCOMPARE(field->placeholderText(), QStringLiteral("1-100"));
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    int caretLine = -1, index = -1;
    editor->RichEdit1->getCursorPosition(&caretLine, &index);
    // A refused entry keeps the bar open, shows a note and keeps the focus in the field. An
    // accepted one closes the bar and gives the focus back to the text.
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
    trigger("Gotoline1");
    QCOMPARE(field->text(), QString());
    QCOMPARE(bar->note(), QString());
}

void SearchTest::goToLineCentresTheLine()
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "x\n";
    auto *editor = editorWith(text);
    editor->subWindow()->resize(400, 300);
    QsciScintilla *control = editor->RichEdit1;
    const long onScreen = control->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    QVERIFY(onScreen > 4);
    goToLine(control, 500);
    QCOMPARE(control->firstVisibleLine(), 500 - int(onScreen / 2));
    goToLine(control, 1);
    QCOMPARE(control->firstVisibleLine(), 0);
}

// With no editor open, the three commands create no window and write no status.
void SearchTest::commandsWithoutEditorDoNothing()
{
    QVERIFY(m_window->mdiArea()->subWindowList().isEmpty());
    for (const char *command : {"Find1", "Replace1", "Gotoline1"})
        trigger(command);
    QVERIFY(m_window->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(panel(2), QString());
}

// Each control in both bars that can take the focus, and each label whose object name ends in
// "Note", must have an accessible name. Widgets that cannot take the focus and are not labels are
// skipped.
void SearchTest::everyControlHasAName()
{
    auto *editor = editorWith("x");
    trigger("Replace1");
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

void SearchTest::barsFitTheWindowAtItsFirstSize_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::newRow("find") << QByteArray("Find1");
    QTest::newRow("replace") << QByteArray("Replace1");
    QTest::newRow("go to line") << QByteArray("Gotoline1");
}

// Only visible widgets with no child widgets are checked. Each must be at least as wide as its
// minimum size hint, and no two may overlap when mapped into the bar's coordinates. At least three
// such controls must be found.
void SearchTest::barsFitTheWindowAtItsFirstSize()
{
    QFETCH(QByteArray, action);
    auto *editor = editorWith("x");
    trigger(action.constData());
    QWidget *bar = action == "Gotoline1" ? static_cast<QWidget *>(editor->goToLineBar()) : editor->findBar();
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
    QVERIFY(controls.size() >= 3);
}

QTEST_MAIN(SearchTest)
#include "test_search.moc"
