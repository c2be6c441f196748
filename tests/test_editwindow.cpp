// The Edit menu's clipboard commands and the Window menu's arrangements.
#include "editing/formedit.h"
#include "core/tiling.h"
#include "shell/form1.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <memory>

// Fixture for the Edit and Window menu commands. init rebuilds the main window at 640 by 480
// before each test and waits until it is active, so key clicks arrive and geometry is known.
class TestEditWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> m_main;

    // Finds a menu action by object name, for example "Cut1".
    QAction *action(const QString &name) const { return m_main->findChild<QAction *>(name); }
    QString panel(int index) const { return m_main->findChild<QLabel *>(QStringLiteral("Panel%1").arg(index))->text(); }

    // The text is set by code, with no key event, so it does not mark the editor Modified.
    TFormEdit *newEditor(const QString &text)
    {
        auto *editor = new TFormEdit(m_main.get());
        editor->RichEdit1->setText(text);
        return editor;
    }

    void closeAllEditors()
    {
        m_main->mdiArea()->closeAllSubWindows();
        // QTRY_VERIFY waits until closing has emptied the area.
        QTRY_VERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }

    // Selects [start, end) of the text, or puts the caret at start when end is -1.
    static void select(QsciScintilla *text, int start, int end)
    {
        // SCI_GOTOPOS places the caret with no selection. SCI_SETSEL selects a range: (0, 6) on
        // "hello world" selects "hello ".
        if (end < 0)
            text->SendScintilla(QsciScintilla::SCI_GOTOPOS, start);
        else
            text->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
    }

    static void setClipboard(const QString &text)
    {
        // A null string clears the clipboard, unlike an empty one. This lets the "paste an empty
        // clipboard" row paste nothing.
        if (text.isNull())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setText(text);
    }

    // Rows shared by the menu test and the shortcut test. For example, cutting 0 to 6 leaves
    // "world" and puts "hello " on the clipboard, and pasting "," at caret 5 gives "hello, world".
    // An empty selection leaves the clipboard as it was.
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
        QTest::newRow("paste an empty clipboard") << "Paste1" << ctrlV << 5 << -1 << QString() << "hello world" << "";
    }

private slots:
    void init()
    {
        m_main = std::make_unique<TForm1>();
        m_main->resize(640, 480);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitFor([&] { return m_main->isActiveWindow(); }));
    }

    void cleanup() { m_main.reset(); }

    void menuCommandsChangeTextAndClipboard_data()
    {
        addClipboardRows();
        // Clear has no shortcut, so its rows appear only here. Deleting 5 to 11 removes " world"
        // and leaves the clipboard untouched.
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
        // A second document with other text shows that the command acts on the active editor only.
        newEditor(QStringLiteral("some other document"));
        TFormEdit *editor = newEditor(QStringLiteral("hello world"));
        QCOMPARE(m_main->activeEditor(), editor);
        select(editor->RichEdit1, start, end);
        setClipboard(clipboardBefore);

        action(command)->trigger();

        QCOMPARE(editor->RichEdit1->text(), textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // No key was released: neither the flag nor its panel moves.
        QVERIFY(!editor->Modified());
        QCOMPARE(panel(1), QString());
        QCOMPARE(panel(2), QString());
    }

    // Uses the same rows, reaching each command through its key instead of the menu.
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
        TFormEdit *editor = newEditor(QStringLiteral("hello world"));
        editor->RichEdit1->setFocus();
        select(editor->RichEdit1, start, end);
        setClipboard(clipboardBefore);
        // The spy counts triggers, so a count of 1 shows the key reached the menu action exactly
        // once.
        QSignalSpy menu(action(command), &QAction::triggered);

        QTest::keyClick(editor->RichEdit1, key.key(), key.keyboardModifiers());

        QCOMPARE(menu.count(), 1);
        QCOMPARE(editor->RichEdit1->text(), textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // keyClick includes the key release, which sets Modified, unlike the menu path above.
        QVERIFY(editor->Modified());
        QCOMPARE(panel(1), QStringLiteral("Modified"));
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
        // The text is selected first, so a command that reached the closed editor would have had
        // something to act on.
        newEditor(QStringLiteral("hello world"))->RichEdit1->selectAll();
        closeAllEditors();
        setClipboard(QStringLiteral("kept"));
        action(command)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(panel(1), QString());
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }

    void horizontalTilesFillTheArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << QRect(0, 0, 500, 300) << 0;
        QTest::newRow("one") << QRect(0, 0, 500, 300) << 1;
        QTest::newRow("three, even") << QRect(0, 0, 500, 300) << 3;
        // 301 rows over 3 tiles cannot split evenly: 301 / 3 is 100 with 1 left over, so one tile
        // is 101 high.
        QTest::newRow("three, remainder") << QRect(0, 0, 500, 301) << 3;
        QTest::newRow("seven, offset area") << QRect(10, 20, 333, 100) << 7;
    }

    void horizontalTilesFillTheArea()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        // With count 0 the list is empty and the loop never divides, and the last check is
        // skipped.
        const QList<QRect> tiles = horizontalTiles(area, count);
        QCOMPARE(tiles.size(), count);
        int nextTop = area.top();
        for (const QRect &tile : tiles) {
            QCOMPARE(tile.left(), area.left());
            QCOMPARE(tile.width(), area.width());
            QCOMPARE(tile.top(), nextTop);
            QVERIFY(qAbs(tile.height() - area.height() / count) <= 1);
            // QRect::bottom is top + height - 1, so the next tile must begin one row lower.
            nextTop = tile.bottom() + 1;
        }
        if (count)
            QCOMPARE(nextTop, area.bottom() + 1);
    }

    void tileStacksTheWindows_data()
    {
        // One letter per editor window, in the order they were made: n normal, m minimised,
        // M maximised.
        QTest::addColumn<QString>("states");
        QTest::newRow("three normal") << "nnn";
        QTest::newRow("middle one minimised") << "nmn";
        QTest::newRow("first one maximised") << "Mnn";
    }

    void tileStacksTheWindows()
    {
        QFETCH(QString, states);
        QList<QMdiSubWindow *> windows;
        for (int i = 0; i < states.size(); ++i)
            windows << newEditor(QStringLiteral("document %1").arg(i))->subWindow();
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] == 'm')
                windows[i]->showMinimized();
            else if (states[i] == 'M')
                windows[i]->showMaximized();
        }

        action("Tile1")->trigger();

        const QSize room = m_main->mdiArea()->viewport()->size();
        // Minimised windows are not tiled. "nmn" tiles 2 windows, each about half the viewport
        // height.
        const int tiled = int(states.size() - states.count('m'));
        int nextTop = 0;
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] == 'm') {
                QVERIFY(windows[i]->isMinimized());
                continue;
            }
            // Tiling restores a maximised window to a normal tile.
            QVERIFY(!windows[i]->isMaximized());
            const QRect box = windows[i]->geometry();
            QCOMPARE(box.left(), 0);
            QCOMPARE(box.width(), room.width());
            QCOMPARE(box.top(), nextTop);
            QVERIFY(qAbs(box.height() - room.height() / tiled) <= 1);
            nextTop = box.bottom() + 1;
        }
        // The tiles fill the viewport height exactly.
        QCOMPARE(nextTop, room.height());
        QCOMPARE(panel(2), QStringLiteral("Tiling windows."));
    }

    void cascadeStaggersTheWindows()
    {
        for (int i = 0; i < 3; ++i)
            newEditor(QStringLiteral("document %1").arg(i))->subWindow()->move(0, 0);
        action("Cascade1")->trigger();
        QList<QPoint> corners;
        for (QMdiSubWindow *window : m_main->mdiArea()->subWindowList())
            corners << window->pos();
        // Sorting by top keeps the check independent of the list's order. Both x and y must then
        // grow strictly.
        std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
        QCOMPARE(corners.size(), 3);
        for (int i = 1; i < corners.size(); ++i) {
            QVERIFY(corners[i].x() > corners[i - 1].x());
            QVERIFY(corners[i].y() > corners[i - 1].y());
        }
        QCOMPARE(panel(2), QStringLiteral("Cascading windows."));
    }

    void windowCommandsWithoutAWindowStillReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::newRow("Tile") << "Tile1" << "Tiling windows.";
        QTest::newRow("Cascade") << "Cascade1" << "Cascading windows.";
    }

    void windowCommandsWithoutAWindowStillReport()
    {
        QFETCH(QString, command);
        QFETCH(QString, status);
        // Runs with no editor open, and the status message must still appear.
        action(command)->trigger();
        QCOMPARE(panel(2), status);
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }
};

QTEST_MAIN(TestEditWindow)
#include "test_editwindow.moc"
