// Brace matching in the text control: which brace the caret is at, where its partner is, and
// that the pair is marked; a partner is looked for within reach only, so that a line of some
// megabytes costs nothing per move of the caret.
#include "core/sourcelanguage.h"
#include "editing/bracematching.h"
#include "platform/highlightcolours.h"
#include "editing/highlighting.h"

#include <QtTest>
#include <Qsci/qsciscintilla.h>

#include <memory>

Q_DECLARE_METATYPE(QsciScintilla::BraceMatch)

// A text control with a handler of its own for SCN_UPDATEUI under a name the library does not
// use today, as a later version of it may name its own.
class RenamedHandlerText : public QsciScintilla
{
    Q_OBJECT

public:
    RenamedHandlerText() { connect(this, SIGNAL(SCN_UPDATEUI(int)), SLOT(updateUserInterface(int))); }
    int handled = 0;

private slots:
    void updateUserInterface(int) { ++handled; }
};

class TestBraceMatching : public QObject
{
    Q_OBJECT

    std::unique_ptr<RenamedHandlerText> m_text;
    BraceMatching *m_braces = nullptr;

    void setText(const QByteArray &bytes, long caret)
    {
        m_text->SendScintilla(QsciScintilla::SCI_CLEARALL);
        m_text->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
        m_text->SendScintilla(QsciScintilla::SCI_COLOURISE, 0UL, -1L);
        m_text->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    }

private slots:
    void init()
    {
        m_text = std::make_unique<RenamedHandlerText>();
        setHighlighting(m_text.get(), SourceLanguage::C);
        m_braces = new BraceMatching(m_text.get());
    }

    void cleanup() { m_text.reset(); }

    void braceAtTheCaretAndItsPartner_data()
    {
        const QByteArray within = "(" + QByteArray(BraceMatching::reach - 1, 'x') + ")";
        const QByteArray beyond = "(" + QByteArray(BraceMatching::reach, 'x') + ")";
        const long unmatched = BraceMatching::unmatched, outOfReach = BraceMatching::outOfReach;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long>("caret");
        QTest::addColumn<QsciScintilla::BraceMatch>("mode");
        QTest::addColumn<long>("brace");
        QTest::addColumn<long>("partner");
        const auto sloppy = QsciScintilla::SloppyBraceMatch, strict = QsciScintilla::StrictBraceMatch;
        QTest::newRow("after a closing brace") << QByteArray("f(x)") << 4L << sloppy << 3L << 1L;
        QTest::newRow("before an opening brace, sloppy") << QByteArray("f(x)") << 1L << sloppy << 1L << 3L;
        QTest::newRow("before an opening brace, strict") << QByteArray("f(x)") << 1L << strict << -1L << unmatched;
        QTest::newRow("the brace before the caret first") << QByteArray("(){}") << 2L << sloppy << 1L << 0L;
        QTest::newRow("no brace") << QByteArray("f(xy)") << 3L << sloppy << -1L << unmatched;
        QTest::newRow("none in the mode") << QByteArray("f(x)") << 4L << QsciScintilla::NoBraceMatch << -1L << unmatched;
        QTest::newRow("unmatched") << QByteArray("f(x") << 2L << sloppy << 1L << unmatched;
        QTest::newRow("nested") << QByteArray("{ { } }") << 1L << sloppy << 0L << 6L;
        QTest::newRow("other kinds do not count") << QByteArray("[(])") << 1L << sloppy << 0L << 2L;
        QTest::newRow("braces in a comment do not count") << QByteArray("{ /* } */ }") << 1L << sloppy << 0L << 10L;
        QTest::newRow("a brace in a string is none") << QByteArray("s = \"(\";") << 6L << sloppy << -1L << unmatched;
        QTest::newRow("partner at the reach, forward") << within << 1L << sloppy << 0L << BraceMatching::reach;
        QTest::newRow("partner at the reach, backward") << within << BraceMatching::reach + 1 << sloppy << BraceMatching::reach << 0L;
        QTest::newRow("partner beyond the reach, forward") << beyond << 1L << sloppy << 0L << outOfReach;
        QTest::newRow("partner beyond the reach, backward") << beyond << BraceMatching::reach + 2 << sloppy << BraceMatching::reach + 1 << outOfReach;
    }

    void braceAtTheCaretAndItsPartner()
    {
        QFETCH(QByteArray, text);
        QFETCH(long, caret);
        QFETCH(QsciScintilla::BraceMatch, mode);
        QFETCH(long, brace);
        QFETCH(long, partner);
        m_text->setBraceMatching(mode);
        setText(text, caret);
        const BraceMatching::Braces found = m_braces->bracesAtCaret();
        QCOMPARE(found.brace, brace);
        QCOMPARE(found.partner, partner);
    }

    void aMatchedPairIsMarked()
    {
        m_text->resize(400, 100);
        m_text->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_text.get()));
        const QRgb marked = highlightColoursFor(m_text->palette()).braceMatch.rgb();
        const auto backgroundAt = [this](long position) {
            const QImage shown = m_text->viewport()->grab().toImage();
            const auto at = static_cast<unsigned long>(position);
            const int x = int(m_text->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, long(at)));
            const int y = int(m_text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, long(at)));
            return shown.pixel(x + 1, y + 1); // the top left corner of the cell: no glyph there
        };
        // The text control's own handler of caret moves, which counts the caret's column from
        // the start of its line each time, no longer runs, whatever its name.
        QSignalSpy columnsCounted(m_text.get(), &QsciScintilla::cursorPositionChanged);
        QSignalSpy updates(m_text.get(), &QsciScintilla::SCN_UPDATEUI);
        setText("f(x);", 4);
        QTRY_COMPARE(backgroundAt(1), marked);
        QCOMPARE(backgroundAt(3), marked);
        m_text->SendScintilla(QsciScintilla::SCI_GOTOPOS, 5UL); // away from both
        QTRY_VERIFY(backgroundAt(1) != marked);
        QVERIFY(!updates.isEmpty());
        QCOMPARE(columnsCounted.count(), 0);
        QCOMPARE(m_text->handled, 0);
    }
};

QTEST_MAIN(TestBraceMatching)
#include "test_bracematching.moc"
