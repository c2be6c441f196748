// The Edit menu's clipboard commands: by menu and by key, once each, and nothing without a window;
// its bars and its source navigation items, nothing without a window either, and their keys
// reaching the menu from the text.
#include "support/files.h"
#include "support/mainwindow.h"
#include "support/textcontrol.h"
#include "editing/formedit.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <memory>

class TestEditMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_main;


    void closeAllEditors()
    {
        // Polled, since closing the windows may finish after the call returns.
        m_main->window()->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
    }

    // Selects [start, end) of the text, or puts the caret at start when end is -1.
    static void selectOrPlaceCaret(QsciScintilla *text, int start, int end)
    {
        if (end < 0)
            text->SendScintilla(QsciScintilla::SCI_GOTOPOS, start);
        else
            text->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
    }

    // A null string clears the clipboard, for the empty-clipboard row; any other string is put on
    // it.
    static void setClipboard(const QString &text)
    {
        if (text.isNull())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setText(text);
    }

    // Seven rows shared by the menu and the key tests; for example, cut of [0, 6) takes "hello "
    // out of "hello world", leaving "world" with "hello " on the clipboard.
    static void addClipboardRows()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("clipboardBefore");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");
        const QKeyCombination ctrlX(Qt::CTRL | Qt::Key_X), ctrlC(Qt::CTRL | Qt::Key_C), ctrlV(Qt::CTRL | Qt::Key_V);
        // The text is always "hello world".
        QTest::newRow("cut a selection") << "Cut1" << ctrlX << 0 << 6 << "old" << "world" << "hello ";
        QTest::newRow("cut nothing") << "Cut1" << ctrlX << 3 << -1 << "old" << "hello world" << "old";
        QTest::newRow("copy a selection") << "Copy1" << ctrlC << 6 << 11 << "old" << "hello world" << "world";
        QTest::newRow("copy nothing") << "Copy1" << ctrlC << 3 << -1 << "old" << "hello world" << "old";
        QTest::newRow("paste over a selection") << "Paste1" << ctrlV << 6 << 11 << "there" << "hello there" << "there";
        QTest::newRow("paste at the caret") << "Paste1" << ctrlV << 5 << -1 << "," << "hello, world" << ",";
        // Pasting an empty clipboard leaves the text as it was.
        QTest::newRow("paste an empty clipboard") << "Paste1" << ctrlV << 5 << -1 << QString() << "hello world" << "";
    }

private slots:
    void init()
    {
        m_main = std::make_unique<MainWindowFixture>();
        QVERIFY(m_main->show());
        // The window is made active so key clicks reach its shortcuts.
        QVERIFY(m_main->activate());
    }

    void cleanup() { m_main.reset(); }

    void menuCommandsChangeTextAndClipboard_data()
    {
        addClipboardRows();
        // Clear has no key, so its rows are for the menu only; clearing [5, 11) removes " world"
        // and leaves the clipboard alone.
        QTest::newRow("clear a selection") << "Clear1" << QKeyCombination() << 5 << 11 << "old" << "hello" << "old";
        QTest::newRow("clear nothing") << "Clear1" << QKeyCombination() << 3 << -1 << "old" << "hello world" << "old";
    }

    void menuCommandsChangeTextAndClipboard()
    {
        QFETCH(QString, command);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, clipboardBefore);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        // A second document is opened first, so the command must act on the active one, the last
        // opened.
        editorWith(m_main->window(), "some other document");
        TFormEdit *editor = editorWith(m_main->window(), "hello world");
        QCOMPARE(m_main->window()->activeEditor(), editor);
        selectOrPlaceCaret(editor->RichEdit1, start, end);
        setClipboard(clipboardBefore);

        m_main->trigger(qPrintable(command));

        QCOMPARE(editor->RichEdit1->text(), textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // No key was released: neither the flag nor its panel moves.
        QVERIFY(!editor->Modified());
        QCOMPARE(m_main->panel(1), QString());
        QCOMPARE(m_main->panel(2), QString());
    }

    void shortcutsActOnceAndTheirReleaseMarksModified_data() { addClipboardRows(); }

    void shortcutsActOnceAndTheirReleaseMarksModified()
    {
        QFETCH(QString, command);
        QFETCH(QKeyCombination, key);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, clipboardBefore);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        TFormEdit *editor = editorWith(m_main->window(), "hello world");
        editor->RichEdit1->setFocus();
        selectOrPlaceCaret(editor->RichEdit1, start, end);
        setClipboard(clipboardBefore);
        // Counts the menu action's triggers to prove the key went through the menu exactly once.
        QSignalSpy menu(m_main->action(qPrintable(command)), &QAction::triggered);

        QTest::keyClick(editor->RichEdit1, key.key(), key.keyboardModifiers());

        QCOMPARE(menu.count(), 1);
        QCOMPARE(editor->RichEdit1->text(), textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // After a key, every row expects the editor to be Modified, even those that change no
        // text.
        QVERIFY(editor->Modified());
        QCOMPARE(m_main->panel(1), QStringLiteral("Modified"));
    }

    void editCommandsWithoutAWindowDoNothing_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"Cut1", "Copy1", "Paste1", "Clear1"})
            QTest::newRow(name) << name;
    }

    void editCommandsWithoutAWindowDoNothing()
    {
        QFETCH(QString, command);
        // A selection is made and its window then closed, so a command must not reach the closed
        // text.
        editorWith(m_main->window(), "hello world")->RichEdit1->selectAll();
        closeAllEditors();
        setClipboard(QStringLiteral("kept"));
        m_main->trigger(qPrintable(command));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(m_main->panel(1), QString());
        QVERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
    }

    void barCommandsWithoutAWindowDoNothing()
    {
        QVERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
        // Find, Replace and Go to line must open nothing and leave the status panel empty.
        for (const char *command : {"Find1", "Replace1", "Gotoline1"})
            m_main->trigger(command);
        QVERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(m_main->panel(2), QString());
    }

    void navigationItemsAndKeys()
    {
        const QList<QAction *> menu = m_main->window()->findChild<QMenu *>(QStringLiteral("edit1"))->actions();
        // The edit menu holds 14 items: Go to line at 7, Find in files at 8, a separator at 9, and
        // the four navigation items at 10 to 13.
        QCOMPARE(menu.size(), 14);
        QCOMPARE(menu.at(7)->objectName(), QStringLiteral("Gotoline1"));
        QCOMPARE(menu.at(8)->objectName(), QStringLiteral("Findinfiles1"));
        QVERIFY(menu.at(9)->isSeparator());
        const struct { const char *name, *caption, *keys; } expected[] = {
            {"Gotodefinition1", "Go to &definition", "F12"},
            {"Gotosymbol1", "Go to s&ymbol...", "Ctrl+Shift+O"},
            {"Complete1", "Co&mplete word", "Ctrl+Space"},
            {"Instructionhelp1", "&Help on word", "F1"},
        };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(menu.at(10 + i)->objectName(), QLatin1String(expected[i].name));
            QCOMPARE(menu.at(10 + i)->text(), QLatin1String(expected[i].caption));
            QCOMPARE(menu.at(10 + i)->shortcut(), QKeySequence(QLatin1String(expected[i].keys)));
        }
        // No key belongs to two commands.
        QList<QKeySequence> keys;
        // Every action with a shortcut in the whole window is checked, so one key bound twice
        // fails the test and names the key.
        for (const QAction *action : m_main->window()->findChildren<QAction *>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!keys.contains(action->shortcut()), qPrintable(action->shortcut().toString()));
            keys << action->shortcut();
        }
    }

    void navigationKeysReachTheMenuFromTheText_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("go to definition") << "Gotodefinition1" << QKeySequence(Qt::Key_F12);
        QTest::newRow("go to symbol") << "Gotosymbol1" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        QTest::newRow("complete") << "Complete1" << QKeySequence(Qt::CTRL | Qt::Key_Space);
        QTest::newRow("help") << "Instructionhelp1" << QKeySequence(Qt::Key_F1);
    }

    void navigationKeysReachTheMenuFromTheText()
    {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("main.s"));
        QVERIFY(writeFile(fileName, "  lda #1\n"));
        TFormEdit *editor = m_main->window()->openFile(fileName);
        QAction *action = m_main->action(qPrintable(item));
        // Cut off from the window, so the trigger runs no command and only the key's route to the
        // menu is tested.
        action->disconnect(m_main->window());
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keySequence(editor->RichEdit1, keys);
        QCOMPARE(triggered.size(), 1);
        // The text is unchanged, so the editor did not handle the key itself.
        QCOMPARE(editor->textBytes(), QByteArray("  lda #1\n"));
    }
};

QTEST_MAIN(TestEditMenu)
#include "test_editmenu.moc"
