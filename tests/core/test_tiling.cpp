// Horizontal tiling: boxes of the area's full width, stacked top to bottom, filling its height.
#include "core/tiling.h"

#include <QtTest>

class TestTiling : public QObject
{
    Q_OBJECT

private slots:
    void horizontalTilesFillTheArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        // With a count of 0 no tile comes back, and the loop and the final bottom check are
        // skipped.
        QTest::newRow("none") << QRect(0, 0, 500, 300) << 0;
        QTest::newRow("one") << QRect(0, 0, 500, 300) << 1;
        QTest::newRow("three, even") << QRect(0, 0, 500, 300) << 3;
        // 301 rows over 3 tiles is 100 with 1 left over, so one tile may be 101 tall; the check at
        // 95 allows a difference of 1.
        QTest::newRow("three, remainder") << QRect(0, 0, 500, 301) << 3;
        // 100 / 7 is 14, so each tile is 13 to 15 rows, starting at top 20; the last must end at
        // row 119, so nextTop reaches 120.
        QTest::newRow("seven, offset area") << QRect(10, 20, 333, 100) << 7;
    }

    void horizontalTilesFillTheArea()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        const QList<QRect> tiles = horizontalTiles(area, count);
        QCOMPARE(tiles.size(), count);
        int nextTop = area.top();
        for (const QRect &tile : tiles) {
            QCOMPARE(tile.left(), area.left());
            QCOMPARE(tile.width(), area.width());
            QCOMPARE(tile.top(), nextTop);
            QVERIFY(qAbs(tile.height() - area.height() / count) <= 1);
            // Each tile must start on the row right after the previous one, with no gap or
            // overlap.
            nextTop = tile.bottom() + 1;
        }
        // The last tile must reach the area's bottom row, so the rounding loses no rows; an empty
        // result has nothing to check.
        if (count)
            QCOMPARE(nextTop, area.bottom() + 1);
    }
};

QTEST_GUILESS_MAIN(TestTiling)
#include "test_tiling.moc"
