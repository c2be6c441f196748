// A document's journal: written a moment after a real change, gone after a save, a discard,
// a close without changes; and read back whole.
#include "support/editorhost.h"
#include "support/files.h"
#include "core/journal.h"
#include "editing/documentjournal.h"
#include "editing/formedit.h"
#include "editing/journalstore.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// init points XDG_STATE_HOME at a temporary folder before any editor exists, and the journals are
// then looked for in recoveryFolder(), so each test sees only its own *.journal files.
class TestDocumentJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writtenAfterAChangeAndGoneAfter_data();
    void writtenAfterAChangeAndGoneAfter();
    void noJournalWithoutRealChanges();

private:
    static QStringList journals()
    {
        // Files are listed only after waitForJournals returns, so a write still in progress is not
        // missed or half seen.
        waitForJournals();
        return QDir(recoveryFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
    }
    // The text each journal keeps.
    static QByteArrayList journalTexts()
    {
        QByteArrayList texts;
        for (const QString &name : journals()) {
            const auto entry = parseJournal(readFile(QDir(recoveryFolder()).filePath(name)));
            // A journal that parseJournal rejects is shown as "<unreadable>", so a comparison
            // fails on it instead of silently dropping it.
            texts << (entry ? entry->bytes : QByteArray("<unreadable>"));
        }
        return texts;
    }

    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<FakeEditorHost> m_host;
};

void TestDocumentJournal::init()
{
    m_state = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    // The delay is made short so that a journal appears within the wait of QTRY_COMPARE.
    DocumentJournal::setDelay(10);
    m_host = std::make_unique<FakeEditorHost>();
}

void TestDocumentJournal::cleanup()
{
    m_host.reset();
    // Journal writes are waited for before the state folder is removed.
    waitForJournals();
    m_state.reset();
}

void TestDocumentJournal::writtenAfterAChangeAndGoneAfter_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("save") << "save";
    QTest::newRow("discard at close") << "discard";
    QTest::newRow("undone, then closed") << "undo";
}

// "café " inserted at the start is stored as UTF-8, so the journal keeps "caf\xc3\xa9 int x;\n",
// with the file's name as caption and the file's disk identity; every one of the three ends
// removes the journal, and only save changes the file.
void TestDocumentJournal::writtenAfterAChangeAndGoneAfter()
{
    QFETCH(QString, end);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("game.c"));
    QVERIFY(writeFile(file, "int x;\n"));
    QPointer<TFormEdit> editor = m_host->open(file);
    editor->RichEdit1->insertAt(QStringLiteral("caf\u00e9 "), 0, 0);
    QTRY_COMPARE(journals().size(), 1);

    const auto entry = parseJournal(readFile(QDir(recoveryFolder()).filePath(journals().first())));
    QVERIFY(entry);
    QCOMPARE(entry->caption, file);
    QVERIFY(!entry->untitled);
    QCOMPARE(entry->bytes, QByteArray("caf\xc3\xa9 int x;\n"));
    QVERIFY(entry->disk == fileIdentity(file));

    if (end == QLatin1String("save")) {
        editor->save();
    } else if (end == QLatin1String("discard")) {
        m_host->unqueuedAnswer = SaveAnswer::Discard;
        editor->subWindow()->close();
    } else {
        // An undo back to the opened text already removes the journal, before the window closes.
        editor->RichEdit1->undo();
        QTRY_COMPARE(journals(), QStringList());
        editor->subWindow()->close();
    }
    QTRY_COMPARE(journals(), QStringList());
    QCOMPARE(readFile(file), end == QLatin1String("save") ? QByteArray("caf\xc3\xa9 int x;\n") : QByteArray("int x;\n"));
}

void TestDocumentJournal::noJournalWithoutRealChanges()
{
    auto *editor = new TFormEdit(m_host.get());
    editor->RichEdit1->insertAt(QStringLiteral("x"), 0, 0);
    editor->RichEdit1->undo();
    // A real change in another window, made after, is written after this window's moment has come.
    auto *other = new TFormEdit(m_host.get());
    other->RichEdit1->insertAt(QStringLiteral("y"), 0, 0);
    QTRY_VERIFY(journalTexts().contains("y"));
    QCOMPARE(journalTexts(), QByteArrayList{"y"});
}

QTEST_MAIN(TestDocumentJournal)
#include "test_documentjournal.moc"
