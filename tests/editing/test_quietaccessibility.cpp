// The text control's accessibility reports: sent while an assistive technology listens, and
// not paid for while none does.
#include "support/editorhost.h"
#include "editing/formedit.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace {

// Whether the text control tells the accessibility layer of inserted and removed text.
bool reportsTextChanges(QsciScintilla *text)
{
    const long reported = QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT;
    return (text->SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK) & reported) == reported;
}

} // namespace

class TestQuietAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void quietWhileNobodyListens();
    void changesAreStillSignalledOncePerTurn();
    void fullReportsWhileAssistiveTechnologyIsActive();

private:
    std::unique_ptr<FakeEditorHost> m_host;
    QsciScintilla *m_text = nullptr;
};

void TestQuietAccessibility::initTestCase()
{
    QVERIFY2(!QAccessible::isActive(), "these tests start with no assistive technology");
}

void TestQuietAccessibility::init()
{
    // Closing a window with typed text asks; the host lets it go.
    m_host = std::make_unique<FakeEditorHost>();
    m_host->window()->show();
    m_text = (new TFormEdit(m_host.get()))->RichEdit1;
    // Two bytes, one character: offsets are counted in characters.
    m_text->setText(QStringLiteral("é\nline two\n"));
}

void TestQuietAccessibility::cleanup()
{
    QAccessible::setActive(false);
    m_host.reset();
}

void TestQuietAccessibility::quietWhileNobodyListens()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_text);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(!accessible->textInterface());
    QVERIFY(!reportsTextChanges(m_text));

    // Typing, deleting and moving work as ever.
    m_text->setCursorPosition(1, 0);
    QTest::keyClicks(m_text, "ab");
    QTest::keyClick(m_text, Qt::Key_Backspace);
    QTest::keyClick(m_text, Qt::Key_Down);
    QTest::keyClick(m_text, 'c');
    QCOMPARE(m_text->text(), QStringLiteral("é\naline two\nc"));
}

void TestQuietAccessibility::changesAreStillSignalledOncePerTurn()
{
    QSignalSpy changes(m_text, &QsciScintilla::textChanged);
    QSignalSpy lineCounts(m_text, &QsciScintilla::linesChanged);
    int linesWhenSignalled = -1;
    connect(m_text, &QsciScintilla::linesChanged, this, [&] { linesWhenSignalled = m_text->lines(); });

    // A Replace all makes many changes at once: one report of them.
    m_text->beginUndoAction();
    m_text->insertAt(QStringLiteral("one\ntwo\n"), 0, 0);
    m_text->insertAt(QStringLiteral("x"), 0, 0);
    m_text->endUndoAction();
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(lineCounts.count(), 1);
    QCOMPARE(linesWhenSignalled, 5);

    // A change that keeps the line count is a text change only.
    m_text->insertAt(QStringLiteral("y"), 0, 0);
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(lineCounts.count(), 1);

    m_text->undo();
    m_text->undo();
    QTRY_COMPARE(lineCounts.count(), 2);
    QCOMPARE(linesWhenSignalled, 3);
}

void TestQuietAccessibility::fullReportsWhileAssistiveTechnologyIsActive()
{
    QAccessible::setActive(true);
    QVERIFY(reportsTextChanges(m_text));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_text);
    QVERIFY(accessible);
    QAccessibleTextInterface *textAccess = accessible->textInterface();
    QVERIFY(textAccess);
    QCOMPARE(textAccess->characterCount(), m_text->text().size());
    // Offsets count characters: "é" is one, though two bytes.
    m_text->setCursorPosition(1, 1);
    QTest::keyClick(m_text, 'z');
    QTRY_COMPARE(textAccess->cursorPosition(), 4);
    QCOMPARE(textAccess->text(0, 4), QStringLiteral("é\nlz"));

    // And quiet again once it goes, with the plain accessible back and typing as ever.
    QAccessible::setActive(false);
    QVERIFY(!reportsTextChanges(m_text));
    QVERIFY(!QAccessible::queryAccessibleInterface(m_text)->textInterface());
    QTest::keyClick(m_text, Qt::Key_Backspace);
    QCOMPARE(m_text->text(), QStringLiteral("é\nline two\n"));
}

QTEST_MAIN(TestQuietAccessibility)
#include "test_quietaccessibility.moc"
