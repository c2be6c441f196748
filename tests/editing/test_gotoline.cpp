// Go to line: the line a typed number means, and the line put in the middle of the view.
#include "support/editorhost.h"
#include "support/textcontrol.h"
#include "editing/gotoline.h"

#include <QMdiSubWindow>
#include <QTest>

// Covers lineToGoTo's mapping from typed text to a 0-based line, and goToLine scrolling on a real
// text control.
class TestGoToLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineToGoTo_data();
    void lineToGoTo();
    void goToLineCentresTheLine();
    void theLineStaysOnScreenWhenTheWindowShrinks();

private:
    FakeEditorHost *host() const { return m_host.get(); }

    std::unique_ptr<FakeEditorHost> m_host;
};

void TestGoToLine::init()
{
    m_host = std::make_unique<FakeEditorHost>();
    QVERIFY(m_host->show());
    QVERIFY(m_host->activate());
}

void TestGoToLine::cleanup()
{
    m_host.reset();
}

void TestGoToLine::lineToGoTo_data()
{
    QTest::addColumn<QString>("typed");
    // The document has 10 lines. Numbers out of range are clamped to the first or last line, while
    // text that is not a signed decimal integer, blanks around it allowed, gives no line.
    QTest::addColumn<int>("line"); // -1: refused
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("middle") << "4" << 3;
    QTest::newRow("last") << "10" << 9;
    QTest::newRow("blanks around") << " 7 " << 6;
    QTest::newRow("plus sign") << "+2" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("past the end") << "11" << 9;
    // This number is larger than any int, yet it is clamped to the last line, 9, rather than
    // refused.
    QTest::newRow("far past the end") << "99999999999999999999999" << 9;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blank") << "  " << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("number and letters") << "12abc" << -1;
    QTest::newRow("fraction") << "1.5" << -1;
    QTest::newRow("hex") << "0x10" << -1;
    QTest::newRow("sign alone") << "-" << -1;
}

void TestGoToLine::lineToGoTo()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    // 10 is the line count. Results are 0-based, so "1" gives 0 and "10" gives 9.
    const std::optional<int> target = ::lineToGoTo(typed, 10);
    QCOMPARE(target.value_or(-1), line);
}

void TestGoToLine::goToLineCentresTheLine()
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "x\n";
    auto *editor = editorWith(host(), text);
    editor->subWindow()->resize(400, 300);
    QsciScintilla *control = editor->RichEdit1;
    // SCI_LINESONSCREEN counts the whole lines the view shows at its present size.
    const long onScreen = control->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    QVERIFY(onScreen > 4);
    goToLine(control, 500);
    QCOMPARE(control->firstVisibleLine(), 500 - int(onScreen / 2));
    goToLine(control, 1);
    QCOMPARE(control->firstVisibleLine(), 0);
}

// A window opened at a line gets its final size, and a horizontal scroll bar, only afterwards.
void TestGoToLine::theLineStaysOnScreenWhenTheWindowShrinks()
{
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "x\n";
    text += "last";
    auto *editor = editorWith(host(), text);
    QsciScintilla *control = editor->RichEdit1;
    // Gives the index of the last whole line the view shows.
    const auto lastOnScreen = [control] {
        return control->firstVisibleLine() + int(control->SendScintilla(QsciScintilla::SCI_LINESONSCREEN)) - 1;
    };
    editor->subWindow()->resize(400, 400);
    QTRY_VERIFY(control->SendScintilla(QsciScintilla::SCI_LINESONSCREEN) >= 20);
    // 1000 is past the end of the 61-line text, so the view stops where the text ends. first %
    // 1000 turns the later check into a comparison with 10 and with 0.
    for (const int first : {10, 1000}) { // the middle of the text; as far as it goes
        control->setFirstVisibleLine(first);
        const int line = lastOnScreen(); // the caret in the view's last line
        control->setCursorPosition(line, 0);
        // Shrinking the window must scroll the view so that the caret's line is still the last one
        // shown.
        editor->subWindow()->resize(400, 150);
        QTRY_COMPARE(lastOnScreen(), line);
        QVERIFY(control->firstVisibleLine() > first % 1000);
        editor->subWindow()->resize(400, 400);
        QTRY_VERIFY(control->SendScintilla(QsciScintilla::SCI_LINESONSCREEN) >= 20);
    }

    // A caret the user scrolled away from is left where it is.
    control->setFirstVisibleLine(0);
    editor->subWindow()->resize(400, 150);
    QTRY_VERIFY(lastOnScreen() < 20);
    // The extra event pass gives any late scroll the chance to happen, so an unchanged first line
    // is a real result.
    QCoreApplication::processEvents();
    QCOMPARE(control->firstVisibleLine(), 0);
}

QTEST_MAIN(TestGoToLine)
#include "test_gotoline.moc"
