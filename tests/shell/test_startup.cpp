// Start-up: the windows it makes, the files named on the command line, and a failure that ends
// the program before the main window shows. Each runs the program's own event loop, which a
// guard ends should the test fail to.
#include "support/files.h"
#include "support/loopguard.h"
#include "support/mainwindow.h"
#include "editing/formedit.h"
#include "core/settingsfile.h"
#include "prefs/settingsstore.h"
#include "shell/startup.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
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

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
