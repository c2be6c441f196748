// Start-up: the windows it makes, the files named on the command line, and a failure that ends
// the program before the main window shows. Each runs the program's own event loop, which a
// guard ends should the test fail to.
#include "support/files.h"
#include "support/loopguard.h"
#include "support/mainwindow.h"
#include "editing/formedit.h"
#include "editing/journalstore.h"
#include "core/journal.h"
#include "core/settingsfile.h"
#include "prefs/settingsstore.h"
#include "shell/startup.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// Notes whether a main window was ever shown while it watched.
class MainWindowShowWatcher : public QObject
{
public:
    MainWindowShowWatcher() { qApp->installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        shown |= event->type() == QEvent::Show && qobject_cast<TForm1 *>(watched);
        return false;
    }
};

QStringList editorCaptions()
{
    QStringList captions;
    for (QMdiSubWindow *window : Form1->mdiArea()->subWindowList())
        captions << window->windowTitle();
    return captions;
}
} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startUpShowsMainWindowWithOneEditor();
    void startUpFailureIsShownAndEndsTheProgram();
    void startUpOpensNamedFilesInsteadOfAnEmptyWindow();
    void recoveryQuestion_data();
    void recoveryQuestion();

private:
    std::unique_ptr<TestHooks> m_hooks;
};

void TestStartUp::init()
{
    QFile::remove(SettingsFileName());
    m_hooks = std::make_unique<TestHooks>();
}

void TestStartUp::cleanup()
{
    m_hooks.reset();
    QFile::remove(SettingsFileName());
}

void TestStartUp::startUpShowsMainWindowWithOneEditor()
{
    const LoopGuard guard;
    bool seen = false;
    bool visible = false;
    QStringList captions;
    QByteArray text("<no editor>");
    // Only looks and quits: an assertion here would return without ending the program.
    QTimer::singleShot(0, [&] {
        if (!Form1)
            return;
        seen = true;
        visible = Form1->isVisible();
        captions = editorCaptions();
        if (TFormEdit *editor = Form1->activeEditor())
            text = editor->textBytes();
        Form1->findChild<QAction *>(QStringLiteral("Quit1"))->trigger();
    });
    QCOMPARE(runOstrel(), 0);
    QVERIFY(!guard.fired());
    QVERIFY(seen);
    QVERIFY(visible);
    QCOMPARE(captions, QStringList{QStringLiteral("New File")});
    QCOMPARE(text, QByteArray());
    QVERIFY(!Form1);
}

void TestStartUp::startUpFailureIsShownAndEndsTheProgram()
{
    // Reading the settings file fails while the main window is built.
    QVERIFY(writeFile(SettingsFileName(), "pcecc=cc\r\n"));
    m_hooks->readFaults.failing = true;
    MainWindowShowWatcher mainWindow;
    // Should start-up wrongly go on into the event loop, end it rather than hang.
    const LoopGuard guard;
    QCOMPARE(runOstrel(), 0);
    QVERIFY(!guard.fired());
    QCOMPARE(m_hooks->boxes.size(), 1);
    QCOMPARE(m_hooks->boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(SettingsFileName()));
    QCOMPARE(m_hooks->boxes[0].caption, QStringLiteral("Ostrel"));
    QCOMPARE(m_hooks->boxes[0].icon, MessageIcon::Critical);
    QVERIFY(!mainWindow.shown);
    QVERIFY(!Form1);
}

void TestStartUp::startUpOpensNamedFilesInsteadOfAnEmptyWindow()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a b.c")), "int a;"));
    QDir::setCurrent(dir.path());
    const LoopGuard guard;
    QStringList captions;
    QTimer::singleShot(0, [&] {
        if (!Form1)
            return;
        captions = editorCaptions();
        Form1->close();
    });
    QCOMPARE(runOstrel({QStringLiteral("a b.c"), QStringLiteral("missing.s")}), 0);
    QVERIFY(!guard.fired());
    QCOMPARE(captions, QStringList({dir.filePath(QStringLiteral("a b.c")), QStringLiteral("New File")}));
    QCOMPARE(m_hooks->boxes.size(), 1);
    QCOMPARE(m_hooks->boxes[0].text, QStringLiteral("Impossible d'ouvrir le fichier %1.").arg(dir.filePath(QStringLiteral("missing.s"))));
}

void TestStartUp::recoveryQuestion_data()
{
    QTest::addColumn<QString>("answer"); // a button's text, "Escape" or "close box"
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<bool>("kept"); // offered again at the next start
    QTest::newRow("Recover") << "&Recover" << true << false;
    QTest::newRow("Discard") << "&Discard" << false << false;
    QTest::newRow("Not Now") << "&Not Now" << false << true;
    QTest::newRow("Escape") << "Escape" << false << true;
    QTest::newRow("close box") << "close box" << false << true;
}

void TestStartUp::recoveryQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, recovered);
    QFETCH(bool, kept);
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QVERIFY(QDir().mkpath(recoveryFolder()));
    // A killed session had the process number this one has, as in a container: its journal,
    // and the lock file it left, which nobody holds.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString caption = QDir(state.path()).filePath(QStringLiteral("game.c"));
    const QByteArray journal = formatJournal({caption, false, {}, 1000, "unsaved work\n"});
    const QString journalPath = QDir(recoveryFolder()).filePath(pid + QStringLiteral("-1.journal"));
    QVERIFY(writeFile(journalPath, journal));
    QVERIFY(writeFile(QDir(recoveryFolder()).filePath(pid + QStringLiteral(".lock")), pid.toUtf8() + "\nostrel\n"));
    // The question shows in its own window, answered as a user would.
    setPutOffHook({});

    const LoopGuard guard(10000);
    bool asked = false;
    QString question;
    QMap<QString, QByteArray> documents; // caption: text
    QTimer answering;
    connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && !asked) {
            asked = true;
            question = box->text();
            if (answer == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QLatin1String("close box"))
                box->close();
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                if (button->text() == answer) // none for a key or the close box
                    button->click();
            }
            return;
        }
        // Back in the main window's own event loop, once the question is answered.
        if (!Form1 || box || QThread::currentThread()->loopLevel() != 1)
            return;
        answering.stop();
        for (QMdiSubWindow *window : Form1->mdiArea()->subWindowList()) {
            if (auto *editor = qobject_cast<TFormEdit *>(window->widget()))
                documents[editor->Caption()] = editor->textBytes();
        }
        Form1->close(); // the recovered document's changes are discarded at the question
    });
    answering.start(10);
    QCOMPARE(runOstrel(), 0);
    QVERIFY(!guard.fired());
    QVERIFY(asked);
    QVERIFY2(question.contains(caption), qPrintable(question));
    QCOMPARE(documents.value(caption, "<not recovered>"), recovered ? QByteArray("unsaved work\n") : QByteArray("<not recovered>"));
    QCOMPARE(readFile(journalPath), kept ? journal : QByteArray("<missing>"));
    const QList<OrphanJournal> nextStart = orphanJournals();
    QCOMPARE(nextStart.size(), kept ? 1 : 0);
}

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
