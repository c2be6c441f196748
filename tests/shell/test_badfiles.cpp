// Bad input through the commands: whatever kind of file is named, chosen, dropped or stands in
// place of the settings file, the command ends in its error or its text, never in a wait.
#include "support/specialfiles.h"
#include "support/timelimit.h"
#include "core/settingsfile.h"
#include "prefs/settingsstore.h"
#include "editing/formedit.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets MessageIcon values travel through QVariant in Qt's meta-type system.
Q_DECLARE_METATYPE(MessageIcon)

class TestBadFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Makes FIFOs, sockets, folders, devices and oversized files at a given path; make returns an
    // empty string when it fails.
    std::unique_ptr<SpecialFiles> m_files;
    std::unique_ptr<TForm1> m_window;
    // Every message box request is recorded here by the hook instead of being shown, so no test
    // waits on a modal box.
    QList<MessageBoxRequest> m_boxes;

    void trigger(const char *action) { m_window->findChild<QAction *>(QLatin1String(action))->trigger(); }
    int windowCount() const { return int(m_window->mdiArea()->subWindowList().size()); }
    // Panel2 is the status line; tests compare it with "before" to see that a refused command left
    // it alone.
    QString status() const { return m_window->findChild<QLabel *>(QStringLiteral("Panel2"))->text(); }

    void answerFileDialogs(const QString &fileName)
    {
        // Every file dialog is answered at once as accepted with this name, so F3 and Save As run
        // without a user.
        setFileDialogHook([fileName](const FileDialog &) { return FileDialogAnswer{true, fileName, 1}; });
    }

    void removeSettingsFile()
    {
        const QString settings = SettingsFileName();
        // A test may leave a folder in place of the settings file, which QFile::remove does not
        // delete, so rmdir is used for it.
        QFileInfo(settings).isDir() ? QDir().rmdir(settings) : QFile::remove(settings);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_files = std::make_unique<SpecialFiles>();
        m_boxes.clear();
        setMessageBoxHook([this](const MessageBoxRequest &request) { m_boxes << request; });
        // A file replaced on disk by something else is a changed file: the user says Overwrite.
        setConfirmHook([](const QString &) { return true; });
        // Closing the window in cleanup with typed work gets Discard instead of a question.
        setSaveQuestionHook([](const QString &) { return SaveAnswer::Discard; });
    }

    void cleanup()
    {
        // Hooks are cleared first so nothing recorded or answered leaks into the next test.
        setMessageBoxHook({});
        setConfirmHook({});
        setSaveQuestionHook({});
        setFileDialogHook({});
        m_window.reset();
        m_files.reset();
        m_dir.reset();
        // Last, because a test may have put a FIFO, socket or folder where the settings file
        // belongs.
        removeSettingsFile();
    }

    void openRefusesWithoutAWindow_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<bool>("dialog"); // F3, or the command line and a drop
        QTest::addColumn<QString>("message");
        // Each message keeps a %1 that the test fills with the bad file's path.
        const QString cannotOpen = QStringLiteral("Impossible d'ouvrir le fichier %1.");
        const QString tooLarge = QStringLiteral("%1 is too large to edit (257 MB; the limit is 256 MB).");
        // Six kinds, each tried by F3 and by the command line: twelve rows.
        const struct { const char *name; FileKind kind; QString message; } kinds[] = {
            {"FIFO without a writer", FileKind::FifoAlone, cannotOpen},
            {"FIFO with a writer", FileKind::FifoWithWriter, cannotOpen},
            {"/dev/zero", FileKind::CharDevice, cannotOpen},
            {"folder", FileKind::Folder, cannotOpen},
            {"socket", FileKind::Socket, cannotOpen},
            {"too large", FileKind::TooLarge, tooLarge},
        };
        for (const auto &kind : kinds) {
            QTest::addRow("%s, F3", kind.name) << kind.kind << true << kind.message;
            QTest::addRow("%s, command line", kind.name) << kind.kind << false << kind.message;
        }
    }

    void openRefusesWithoutAWindow()
    {
        QFETCH(FileKind, kind);
        QFETCH(bool, dialog);
        QFETCH(QString, message);
        // Opening a FIFO for reading blocks while it has no writer, so the test runs under a limit
        // rather than risk hanging.
        const TimeLimit limit(20);
        const QString path = m_files->make(kind, m_dir->filePath(QStringLiteral("game.c")));
        QVERIFY(!path.isEmpty());
        m_window = std::make_unique<TForm1>();
        m_window->show();
        m_window->ShowStatus(QStringLiteral("before"));
        if (dialog) {
            answerFileDialogs(path);
            trigger("Open1");
        } else {
            // A regular file follows the bad one, so the command line must report one error and
            // still open the next file.
            m_window->openFiles({path, m_files->make(FileKind::Regular, m_dir->filePath(QStringLiteral("next.c")))});
        }
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, message.arg(path));
        QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
        QCOMPARE(m_boxes[0].icon, MessageIcon::Critical);
        // Nothing else changed; from the command line, the next file still opens.
        QCOMPARE(windowCount(), dialog ? 0 : 1);
        QCOMPARE(status(), QStringLiteral("before"));
        // With a writer on the FIFO, the bytes it queued must stay unread.
        if (kind == FileKind::FifoWithWriter)
            QVERIFY(m_files->queuedBytesUntouched());
    }

    void saveRefusesAndKeepsTheWork_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<bool>("saveAs"); // Save As onto it, or Save of a file replaced by it
        // Five kinds, each by Save As and by Save: ten rows.
        const struct { const char *name; FileKind kind; } kinds[] = {
            {"FIFO without a reader", FileKind::FifoAlone},
            {"FIFO with a reader", FileKind::FifoWithWriter},
            {"link to a FIFO", FileKind::LinkToFifo},
            {"folder", FileKind::Folder},
            {"socket", FileKind::Socket},
        };
        for (const auto &kind : kinds) {
            QTest::addRow("%s, Save As", kind.name) << kind.kind << true;
            QTest::addRow("%s, Save", kind.name) << kind.kind << false;
        }
    }

    void saveRefusesAndKeepsTheWork()
    {
        QFETCH(FileKind, kind);
        QFETCH(bool, saveAs);
        const TimeLimit limit(20);
        m_window = std::make_unique<TForm1>();
        m_window->show();
        const QString path = m_dir->filePath(QStringLiteral("game.c"));
        TFormEdit *editor = nullptr;
        if (saveAs) {
            // Save As starts from an untitled editor; Save opens a real file and deletes it so the
            // special file can take its place.
            editor = new TFormEdit(m_window.get());
        } else {
            editor = m_window->openFile(m_files->make(FileKind::Regular, path));
            QVERIFY(QFile::remove(path));
        }
        // Typing gives the editor changes that must survive the refused save.
        QTest::keyClicks(editor->RichEdit1, QStringLiteral("work"));
        QVERIFY(!m_files->make(kind, path).isEmpty());
        answerFileDialogs(path);
        trigger(saveAs ? "SaveAs1" : "Save1");

        QCOMPARE(m_boxes.size(), 1);
        if (saveAs) {
            QCOMPARE(m_boxes[0].text, QStringLiteral("Can't open file to write in it"));
            QCOMPARE(m_boxes[0].caption, QStringLiteral("Save file error"));
            // A refused Save As keeps the untitled caption rather than taking the path.
            QCOMPARE(editor->Caption(), QStringLiteral("New File"));
        } else {
            QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible de créer le fichier %1.").arg(path));
            QCOMPARE(m_boxes[0].caption, QStringLiteral("Ostrel"));
        }
        QVERIFY(editor->hasRealChanges());
        // The special file is neither replaced nor removed by the attempt.
        QVERIFY(SpecialFiles::isSpecial(path));
        if (kind == FileKind::FifoWithWriter)
            QVERIFY(m_files->queuedBytesUntouched());
    }

    void settingsFileThatIsNoRegularFileCountsAsMissing_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::newRow("FIFO without a writer") << FileKind::FifoAlone;
        QTest::newRow("FIFO with a writer") << FileKind::FifoWithWriter;
        QTest::newRow("folder") << FileKind::Folder;
        QTest::newRow("socket") << FileKind::Socket;
    }

    // A settings file that is not a regular file must read as missing: empty commands and no
    // message box.
    void settingsFileThatIsNoRegularFileCountsAsMissing()
    {
        QFETCH(FileKind, kind);
        const TimeLimit limit(20);
        const QString settings = SettingsFileName();
        removeSettingsFile();
        QVERIFY(!m_files->make(kind, settings).isEmpty());

        m_window = std::make_unique<TForm1>(); // reads the settings file at start
        m_window->show();
        QCOMPARE(m_window->commands().CcPath, QString());
        QCOMPARE(m_window->commands().AsPath, QString());
        QVERIFY(m_boxes.isEmpty());

        // Loading from it keeps the command the user set and still reports success.
        m_window->commands().CcPath = QStringLiteral("cl65 -t pce");
        trigger("Loadoptions1");
        QCOMPARE(m_window->commands().CcPath, QStringLiteral("cl65 -t pce"));
        QCOMPARE(status(), QStringLiteral("Preferences loaded."));
        QVERIFY(m_boxes.isEmpty());

        // Saving is the only step that cannot succeed, and it reports one box naming the settings
        // path.
        trigger("Saveoptions1");
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].text, QStringLiteral("Impossible de créer le fichier %1.").arg(settings));
        QVERIFY(SpecialFiles::isSpecial(settings));
        if (kind == FileKind::FifoWithWriter)
            QVERIFY(m_files->queuedBytesUntouched());
    }
};

QTEST_MAIN(TestBadFiles)
#include "test_badfiles.moc"
