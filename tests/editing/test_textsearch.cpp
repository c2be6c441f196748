// Searching and replacing in the text control: the match found in each direction, with or
// without case and whole words, and Replace all as one step of undo.
#include "support/editorhost.h"
#include "support/textcontrol.h"
#include "editing/textsearch.h"

#include <QTest>

// Registers the two enums with the meta-type system, so the data tables below can hold them in
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(SearchFrom)
Q_DECLARE_METATYPE(SearchOutcome)

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findText_data();
    void findText();
    void replaceSelectedMatch_data();
    void replaceSelectedMatch();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllKeepsCaretAndView();

private:
    // The host is owned by m_host and is valid only between init() and cleanup().
    FakeEditorHost *host() const { return m_host.get(); }

    // Created anew by init() before each test function and each data row, so no editor or
    // selection carries over from one row to the next.
    std::unique_ptr<FakeEditorHost> m_host;
};

// A host that fails to show or activate fails the row before its test body runs.
void TestTextSearch::init()
{
    m_host = std::make_unique<FakeEditorHost>();
    QVERIFY(m_host->show());
    QVERIFY(m_host->activate());
}

// Destroying the host here, after every row, keeps the next init() starting from nothing.
void TestTextSearch::cleanup()
{
    m_host.reset();
}

// Positions are byte offsets into the control's text. matchStart is where the selection starts
// after the call; on NotFound the selection must be left exactly as it was.
void TestTextSearch::findText_data()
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
    // Short names keep each row to a single line.
    const auto after = SearchFrom::AfterSelection, before = SearchFrom::BeforeSelection,
               typed = SearchFrom::SelectionStart;
    const auto found = SearchOutcome::Found, wrapped = SearchOutcome::FoundAfterWrapping,
               none = SearchOutcome::NotFound;
    //                                      0123456789012
    QTest::newRow("next") << QByteArray("one two one") << "one" << false << false << 1 << 1 << after << found << 8;
    // The selection 0–3 covers the first "one", so searching after it skips that match and lands
    // on 8.
    QTest::newRow("next skips the selection") << QByteArray("one two one") << "one" << false << false << 0 << 3 << after << found << 8;
    // Nothing follows the selected last match at 8–11, so the search goes round to the start,
    // finds 0, and reports that it wrapped.
    QTest::newRow("next wraps") << QByteArray("one two one") << "one" << false << false << 8 << 11 << after << wrapped << 0;
    QTest::newRow("previous") << QByteArray("one two one") << "one" << false << false << 8 << 11 << before << found << 0;
    // Nothing lies before the selection at 0, so the backward search wraps to the end and finds 8.
    QTest::newRow("previous wraps") << QByteArray("one two one") << "one" << false << false << 0 << 3 << before << wrapped << 8;
    // The only match is the selected one; going round lands back on it at 0, still reported as
    // wrapped.
    QTest::newRow("the only match, wrapped onto") << QByteArray("one two") << "one" << false << false << 0 << 3 << after << wrapped << 0;
    // SelectionStart searches from the selection's start, so the match at 8 under the partial
    // selection 8–10 stays found, as when the pattern grows while it is typed.
    QTest::newRow("as typed keeps the match") << QByteArray("one two one") << "one" << false << false << 8 << 10 << typed << found << 8;
    // The caret at 9 sits after "two" at 4, so the search has to wrap to reach it.
    QTest::newRow("as typed wraps") << QByteArray("one two one") << "two" << false << false << 9 << 9 << typed << wrapped << 4;
    QTest::newRow("any case") << QByteArray("one Two") << "TWO" << false << false << 0 << 0 << after << found << 4;
    // With case matched, "Two" at 4 is passed over and "two" at 8 is found.
    QTest::newRow("matching case") << QByteArray("one Two two") << "two" << true << false << 0 << 0 << after << found << 8;
    QTest::newRow("matching case, none") << QByteArray("one Two") << "two" << true << false << 0 << 0 << after << none << 0;
    // Without whole words, the "one" inside "someone" at 4 counts as a match.
    QTest::newRow("part of a word") << QByteArray("someone one") << "one" << false << false << 0 << 0 << after << found << 4;
    QTest::newRow("whole word") << QByteArray("someone one") << "one" << false << true << 0 << 0 << after << found << 8;
    // "ones" is no whole word either, so nothing is found.
    QTest::newRow("whole word, none") << QByteArray("someone ones") << "one" << false << true << 0 << 0 << after << none << 0;
    // A failed search leaves the selection 2–5 in place; findText() checks both of its ends.
    QTest::newRow("no match") << QByteArray("one two") << "three" << false << false << 2 << 5 << after << none << 2;
    QTest::newRow("empty pattern") << QByteArray("one two") << "" << false << false << 2 << 5 << after << none << 2;
    // Offsets count every byte, line ends included: "a\n" is 2, "b\r\n" brings it to 5, and "c "
    // to 7.
    QTest::newRow("later line") << QByteArray("a\nb\r\nc x") << "x" << false << false << 0 << 0 << after << found << 7;
    // The first word takes 5 bytes and the space 1, so the second word starts at 6; the selection
    // 0–5 covers the first word.
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 caf\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9") << false << false << 0 << 5 << after << found << 6;
    QTest::newRow("utf-8, any case") << QByteArray("x CAF\xc3\xa9") << QString::fromUtf8("caf\xc3\xa9") << false << false << 0 << 0 << after << found << 2;
    // Only ASCII letters match in either case, as in the text control's own Replace.
    QTest::newRow("other letters keep case") << QByteArray("x caf\xc3\xa9") << QString::fromUtf8("CAF\xc3\x89") << false << false << 0 << 0 << after << none << 0;
    // The text holds a byte that is not valid UTF-8, yet "X" still matches "x" at byte 6 (2 + 1 +
    // 3).
    QTest::newRow("latin-1 text") << QByteArray("na\xefve x") << "X" << false << false << 0 << 0 << after << found << 6;
    // After the selection 0–2, the next "aa" is looked for from 2, so the overlapping one at 1 is
    // never found.
    QTest::newRow("overlapping") << QByteArray("aaaa") << "aa" << false << false << 0 << 2 << after << found << 2;
    // A match that ends on the last byte of the text (3–5) is still found.
    QTest::newRow("at the very end") << QByteArray("ab xy") << "XY" << false << false << 0 << 0 << after << found << 3;
    QTest::newRow("previous from the end") << QByteArray("xy ab") << "xy" << false << false << 5 << 5 << before << found << 0;
    // Searching back from 11, the "one" at 8 inside "someone" is no whole word, so the search goes
    // on to 0.
    QTest::newRow("previous whole word") << QByteArray("one someone") << "one" << false << true << 11 << 11 << before << found << 0;
    // Searching back from 11 with case matched, "tWo" at 8 is passed over and "Two" at 4 is found.
    QTest::newRow("previous, matching case") << QByteArray("two Two tWo") << "Two" << true << false << 11 << 11 << before << found << 4;
}

// The text is put in a fresh editor, the selection is set, and one search runs; the checks then
// cover its result, where the selection moved to, and that the text stayed the same.
void TestTextSearch::findText()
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
    auto *editor = editorWith(host(), text);
    QsciScintilla *control = editor->RichEdit1;
    select(control, selectedFrom, selectedTo);
    // The :: is needed because the slot findText hides the free function of the same name inside
    // this class.
    QCOMPARE(::findText(control, pattern, {caseSensitive, wholeWords}, from), outcome);
    QCOMPARE(selectionStart(control), long(matchStart));
    // On NotFound both ends of the selection are unchanged. Otherwise the selected text must equal
    // the match's bytes, decoded as UTF-8, so the selection spans exactly the match: in "next"
    // that is 8–11.
    if (outcome == SearchOutcome::NotFound)
        QCOMPARE(selectionEnd(control), long(selectedTo));
    else
        QCOMPARE(control->selectedText(), QString::fromUtf8(text.mid(matchStart, selectionEnd(control) - matchStart)));
    QCOMPARE(editor->textBytes(), text);
}

// Every row works on "one two two", replacing "two" with "TWO"; only a selection that is exactly a
// match gets replaced.
void TestTextSearch::replaceSelectedMatch_data()
{
    QTest::addColumn<int>("selectedFrom");
    QTest::addColumn<int>("selectedTo");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("a match") << 4 << 7 << true << QByteArray("one TWO two");
    QTest::newRow("a match in another case") << 8 << 11 << true << QByteArray("one two TWO");
    // The selection 4–6 covers only part of "two", so nothing is replaced.
    QTest::newRow("part of a match") << 4 << 6 << false << QByteArray("one two two");
    QTest::newRow("no match") << 0 << 3 << false << QByteArray("one two two");
    // An empty selection is never replaced.
    QTest::newRow("nothing selected") << 4 << 4 << false << QByteArray("one two two");
}

void TestTextSearch::replaceSelectedMatch()
{
    QFETCH(int, selectedFrom);
    QFETCH(int, selectedTo);
    QFETCH(bool, replaced);
    QFETCH(QByteArray, after);
    auto *editor = editorWith(host(), "one two two");
    QsciScintilla *text = editor->RichEdit1;
    select(text, selectedFrom, selectedTo);
    QCOMPARE(::replaceSelectedMatch(text, QStringLiteral("two"), QStringLiteral("TWO"), {}), replaced);
    QCOMPARE(editor->textBytes(), after);
    QCOMPARE(selectionStart(text), long(selectedFrom));
    // After a replacement the selection covers the 3 bytes of "TWO", so it ends at its start plus
    // 3; otherwise it is unchanged.
    QCOMPARE(selectionEnd(text), replaced ? long(selectedFrom + 3) : long(selectedTo));
    // The editor counts itself changed only when a replacement happened.
    QCOMPARE(editor->hasRealChanges(), replaced);
}

void TestTextSearch::replaceAllIsOneUndoStep_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("after");
    // count is the number of replacements made, and after is the whole text once they are done.
    QTest::newRow("longer") << QByteArray("a b a\nb a") << "a" << "xyz" << false << false << 3 << QByteArray("xyz b xyz\nb xyz");
    // An empty replacement deletes each match, so "abc abc" becomes a single space.
    QTest::newRow("shorter") << QByteArray("abc abc") << "abc" << "" << false << false << 2 << QByteArray(" ");
    // The inserted "ab" is not searched again, so "aa" gives 2 replacements and "abab" rather than
    // looping.
    QTest::newRow("replacement holds the pattern") << QByteArray("aa") << "a" << "ab" << false << false << 2 << QByteArray("abab");
    QTest::newRow("any case") << QByteArray("Ab aB ab") << "ab" << "c" << false << false << 3 << QByteArray("c c c");
    QTest::newRow("matching case") << QByteArray("Ab aB ab") << "ab" << "c" << true << false << 1 << QByteArray("Ab aB c");
    // Inside "ldax" the pattern is no whole word, so only 2 of the 3 occurrences are replaced.
    QTest::newRow("whole words") << QByteArray("lda ldax lda") << "lda" << "ldx" << false << true << 2 << QByteArray("ldx ldax ldx");
    QTest::newRow("at the very end") << QByteArray("x\r\nend") << "end" << "fin" << false << false << 1 << QByteArray("x\r\nfin");
    QTest::newRow("no match") << QByteArray("abc") << "z" << "y" << false << false << 0 << QByteArray("abc");
}

// A single undo() has to bring back the original text and leave no undo behind, which shows all
// the replacements went in as one undo step.
void TestTextSearch::replaceAllIsOneUndoStep()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, count);
    QFETCH(QByteArray, after);
    auto *editor = editorWith(host(), text);
    QCOMPARE(::replaceAll(editor->RichEdit1, pattern, replacement, {caseSensitive, wholeWords}), count);
    QCOMPARE(editor->textBytes(), after);
    QCOMPARE(editor->hasRealChanges(), count > 0);
    // With no replacement made, no undo step is left behind at all.
    QCOMPARE(editor->RichEdit1->isUndoAvailable(), count > 0);
    editor->RichEdit1->undo();
    QCOMPARE(editor->textBytes(), text);
    QVERIFY(!editor->hasRealChanges());
    QVERIFY(!editor->RichEdit1->isUndoAvailable());
}

void TestTextSearch::replaceAllKeepsCaretAndView()
{
    // Builds 300 lines of the form "word N", so the caret and first visible line set below lie far
    // inside the text.
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "word " + QByteArray::number(i) + '\n';
    auto *editor = editorWith(host(), text);
    QsciScintilla *control = editor->RichEdit1;
    control->setCursorPosition(200, 5); // before "200"
    control->setFirstVisibleLine(190);
    QCOMPARE(::replaceAll(control, QStringLiteral("word"), QStringLiteral("w"), {}), 300);
    int line = -1, index = -1;
    control->getCursorPosition(&line, &index);
    QCOMPARE(line, 200);
    QCOMPARE(index, 2);
    // The view must stay on the same first line even though all 300 lines changed.
    QCOMPARE(control->firstVisibleLine(), 190);
    QVERIFY(!control->hasSelectedText());
}

// QTEST_MAIN is used because the text control is a widget and needs the full GUI application
// object.
QTEST_MAIN(TestTextSearch)
#include "test_textsearch.moc"
