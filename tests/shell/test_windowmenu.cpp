// The Window menu's arrangements: Tile stacks the windows, Cascade staggers them.
#include "support/mainwindow.h"
#include "support/textcontrol.h"
#include "editing/formedit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <memory>

// Each test runs on a new main window, sized 640 by 480 and made active, with no editor windows
// until the test makes them.
class TestWindowMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_main;


private slots:
    void init()
    {
        m_main = std::make_unique<MainWindowFixture>();
        m_main->window()->resize(640, 480);
        QVERIFY(m_main->show());
        QVERIFY(m_main->activate());
    }

    void cleanup() { m_main.reset(); }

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
            windows << editorWith(m_main->window(), "document " + QByteArray::number(i))->subWindow();
        // States are applied only once every window exists, so minimising or maximising one cannot
        // affect how the later ones are made.
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] == 'm')
                windows[i]->showMinimized();
            else if (states[i] == 'M')
                windows[i]->showMaximized();
        }

        m_main->trigger("Tile1");

        const QSize room = m_main->window()->mdiArea()->viewport()->size();
        // Minimised windows take no share of the height: with "nmn", 2 windows each get about half
        // the viewport.
        const int tiled = int(states.size() - states.count('m'));
        int nextTop = 0;
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] == 'm') {
                QVERIFY(windows[i]->isMinimized());
                continue;
            }
            // Tile must restore a maximised window, as the "Mnn" row checks for the first window.
            QVERIFY(!windows[i]->isMaximized());
            const QRect box = windows[i]->geometry();
            QCOMPARE(box.left(), 0);
            QCOMPARE(box.width(), room.width());
            QCOMPARE(box.top(), nextTop);
            // A height may be one pixel off the exact share when the viewport height does not
            // divide evenly among the windows.
            QVERIFY(qAbs(box.height() - room.height() / tiled) <= 1);
            nextTop = box.bottom() + 1;
        }
        // The tiled windows must fill the viewport to its last row, with no gap and no overlap.
        QCOMPARE(nextTop, room.height());
        QCOMPARE(m_main->panel(2), QStringLiteral("Tiling windows."));
    }

    void cascadeStaggersTheWindows()
    {
        // Every window starts at (0, 0), so any stagger can only come from Cascade.
        for (int i = 0; i < 3; ++i)
            editorWith(m_main->window(), "document " + QByteArray::number(i))->subWindow()->move(0, 0);
        m_main->trigger("Cascade1");
        QList<QPoint> corners;
        for (QMdiSubWindow *window : m_main->window()->mdiArea()->subWindowList())
            corners << window->pos();
        // Sorting by top edge makes the check independent of the order subWindowList returns;
        // after sorting, each corner must lie to the right of and below the one before.
        std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
        QCOMPARE(corners.size(), 3);
        for (int i = 1; i < corners.size(); ++i) {
            QVERIFY(corners[i].x() > corners[i - 1].x());
            QVERIFY(corners[i].y() > corners[i - 1].y());
        }
        QCOMPARE(m_main->panel(2), QStringLiteral("Cascading windows."));
    }

    void windowCommandsWithoutAWindowStillReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::newRow("Tile") << "Tile1" << "Tiling windows.";
        QTest::newRow("Cascade") << "Cascade1" << "Cascading windows.";
    }

    // With no editor window at all, the command must still put its status text on panel 2 and must
    // not make a window.
    void windowCommandsWithoutAWindowStillReport()
    {
        QFETCH(QString, command);
        QFETCH(QString, status);
        m_main->trigger(qPrintable(command));
        QCOMPARE(m_main->panel(2), status);
        QVERIFY(m_main->window()->mdiArea()->subWindowList().isEmpty());
    }
};

QTEST_MAIN(TestWindowMenu)
#include "test_windowmenu.moc"
