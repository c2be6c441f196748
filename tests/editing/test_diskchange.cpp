// A file changed or deleted on disk under an open document: saving asks before overwriting,
// and the editor window says so in a bar with Reload and Ignore.
#include "support/editorhost.h"
#include "support/files.h"
#include "editing/diskchangebar.h"
#include "editing/formedit.h"

#include <QDateTime>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>

// Each test opens game.c through a FakeEditorHost in a fresh temporary folder, rewrites or deletes
// the file behind the editor's back, and then checks what the editor asks the host and what ends
// up on disk.
class TestDiskChange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savingOverAChangedFileAsks_data();
    void savingOverAChangedFileAsks();
    void barSaysWhatHappenedOnDisk_data();
    void barSaysWhatHappenedOnDisk();
    void reloadOfRealChangesAsksFirst_data();
    void reloadOfRealChangesAsksFirst();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Another program writes the file.
    void changeElsewhere(const QByteArray &bytes) { QVERIFY(writeFile(m_file, bytes)); }
    // Focus goes to the text control before the key clicks so that the keys reach the document and
    // not the bar or the host window.
    static void type(TFormEdit *editor, const QString &text)
    {
        editor->RichEdit1->setFocus();
        QTest::keyClicks(editor->RichEdit1, text);
    }
    // Buttons are found by object name, so the names "Reload" and "Ignore" used by the tests must
    // match the names the disk change bar gives its buttons.
    static void click(TFormEdit *editor, const char *button)
    {
        editor->diskChangeBar()->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    // init rebuilds these for every data row and cleanup frees them, host first, so each row
    // starts from an unchanged file and no editor window is left open on a removed folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeEditorHost> m_host;
    QString m_file;
};

void TestDiskChange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = std::make_unique<FakeEditorHost>();
    QVERIFY(m_host->show());
    m_file = path(QStringLiteral("game.c"));
    QVERIFY(writeFile(m_file, "one\ntwo\nthree\n"));
    // Written an hour ago: any later write, the program's or another's, gives it another time.
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

void TestDiskChange::cleanup()
{
    m_host.reset();
    m_dir.reset();
}

void TestDiskChange::savingOverAChangedFileAsks_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Overwrite") << true;
    QTest::newRow("Cancel") << false;
}

// Typing "mine " at the start gives "mine one\ntwo\nthree\n", and the disk then holds "theirs\n";
// with Overwrite the document's bytes replace the disk and its real changes are gone, and with
// Cancel the disk keeps "theirs\n" and the changes remain.
void TestDiskChange::savingOverAChangedFileAsks()
{
    QFETCH(bool, overwrite);
    TFormEdit *editor = m_host->open(m_file);
    type(editor, QStringLiteral("mine "));
    changeElsewhere("theirs\n");
    // This is set before save because the question is asked during the save; each question asked
    // is appended to confirmations.
    m_host->confirmAnswer = overwrite;
    editor->save();
    QCOMPARE(m_host->confirmations,
             QStringList{QStringLiteral("%1 was changed on disk since it was opened or saved. Overwrite it?").arg(m_file)});
    QCOMPARE(readFile(m_file), overwrite ? QByteArray("mine one\ntwo\nthree\n") : QByteArray("theirs\n"));
    QCOMPARE(editor->hasRealChanges(), !overwrite);

    // Saved once, the document's file is the one on disk: the next save asks nothing.
    if (overwrite) {
        type(editor, QStringLiteral("x"));
        editor->save();
        QCOMPARE(m_host->confirmations.size(), 1);
    }
}

void TestDiskChange::barSaysWhatHappenedOnDisk_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("button");
    QTest::newRow("changed, Reload") << false << "Reload";
    QTest::newRow("changed, Ignore") << false << "Ignore";
    QTest::newRow("deleted, Ignore") << true << "Ignore";
}

// The first checkDisk runs with nothing changed on disk and must leave the bar hidden, so the bar
// appears only after a real change on disk.
void TestDiskChange::barSaysWhatHappenedOnDisk()
{
    QFETCH(bool, deleted);
    QFETCH(QString, button);
    TFormEdit *editor = m_host->open(m_file);
    editor->RichEdit1->setCursorPosition(2, 1);
    editor->checkDisk();
    QVERIFY(editor->diskChangeBar()->isHidden());

    if (deleted)
        QVERIFY(QFile::remove(m_file));
    else
        changeElsewhere("ONE\nTWO\nTHREE\nFOUR\n");
    editor->checkDisk();
    QCOMPARE(editor->diskChangeBar()->note(), deleted ? QStringLiteral("This file was deleted on disk.")
                                                      : QStringLiteral("This file was changed on disk."));
    // A deleted file has nothing to load again, so its bar hides Reload and offers only Ignore.
    QCOMPARE(editor->diskChangeBar()->findChild<QPushButton *>(QStringLiteral("Reload"))->isHidden(), deleted);

    click(editor, qPrintable(button));
    QVERIFY(editor->diskChangeBar()->isHidden());
    if (button == QLatin1String("Reload")) {
        QCOMPARE(editor->textBytes(), QByteArray("ONE\nTWO\nTHREE\nFOUR\n"));
        int line = -1, index = -1;
        editor->RichEdit1->getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        return;
    }
    // Ignored: the document stays, and saving writes it without a question, a deleted file too.
    QCOMPARE(editor->textBytes(), QByteArray("one\ntwo\nthree\n"));
    // After Ignore, another check must not bring the bar back, so the ignored state on disk counts
    // as known.
    editor->checkDisk();
    QVERIFY(editor->diskChangeBar()->isHidden());
    editor->save();
    QVERIFY(m_host->confirmations.isEmpty());
    QCOMPARE(readFile(m_file), QByteArray("one\ntwo\nthree\n"));
}

void TestDiskChange::reloadOfRealChangesAsksFirst_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("Reload") << true;
    QTest::newRow("Cancel") << false;
}

// With typed changes in the document, Reload must ask before it discards them; on Cancel both the
// typed text and the bar stay.
void TestDiskChange::reloadOfRealChangesAsksFirst()
{
    QFETCH(bool, reload);
    TFormEdit *editor = m_host->open(m_file);
    type(editor, QStringLiteral("mine "));
    changeElsewhere("theirs\n");
    editor->checkDisk();
    m_host->confirmAnswer = reload;
    click(editor, "Reload");
    QCOMPARE(m_host->confirmations,
             QStringList{QStringLiteral("Discard your changes to %1 and load it again from disk?").arg(m_file)});
    QCOMPARE(editor->textBytes(), reload ? QByteArray("theirs\n") : QByteArray("mine one\ntwo\nthree\n"));
    QCOMPARE(editor->diskChangeBar()->isHidden(), reload);
}

QTEST_MAIN(TestDiskChange)
#include "test_diskchange.moc"
