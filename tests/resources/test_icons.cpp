// The program's pictures: every resource the forms use is there, drawn on
// its own canvas size, sharp at twice that size, and greyed when disabled.
#include "support/pictures.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtTest>

#include <algorithm>

namespace {

// Mean HSV saturation (0..255) of the pixels that are more than half opaque.
double meanSaturation(const QImage &image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 127) {
                sum += colour.hsvSaturation();
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 0;
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 127;
    return count;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadPictures(); }

    void drawnOnItsSizeAndSharpAtTwice_data();
    void drawnOnItsSizeAndSharpAtTwice();
    void disabledLookIsGrey_data();
    void disabledLookIsGrey();
    void bitmapAppIconMatchesTheDrawing();
};

void TestIcons::drawnOnItsSizeAndSharpAtTwice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("application") << ":/icons/ostrel.svg" << 32;
    QTest::newRow("application bitmap") << ":/icons/ostrel-32.png" << 32;
    QTest::newRow("folder") << ":/icons/folder-open.svg" << 16;
    QTest::newRow("cross") << ":/icons/cancel.svg" << 18;
    QTest::newRow("tick") << ":/icons/ok.svg" << 18;
    QTest::newRow("door") << ":/icons/door.svg" << 18;
}

void TestIcons::drawnOnItsSizeAndSharpAtTwice()
{
    QFETCH(QString, path);
    QFETCH(int, size);

    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(path + ": " + reader.errorString()));
    QCOMPARE(reader.size(), QSize(size, size));

    const QIcon icon(path);
    const QImage normal = icon.pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(normal.size(), QSize(size, size));
    // The picture covers a fair part of its canvas: not blank, not a stray dot.
    QVERIFY(opaquePixels(normal) > size * size / 5);

    if (path.endsWith(".svg")) {
        // A drawing is rendered anew for a 2x screen, not blown up.
        const QPixmap doubled = icon.pixmap(QSize(size, size), 2.0);
        QCOMPARE(doubled.deviceIndependentSize().toSize(), QSize(size, size));
        QCOMPARE(doubled.size(), QSize(2 * size, 2 * size));
        QVERIFY(opaquePixels(doubled.toImage()) > 4 * opaquePixels(normal) * 3 / 4);
    }
}

void TestIcons::disabledLookIsGrey_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << ":/icons/folder-open.svg";
    QTest::newRow("cross") << ":/icons/cancel.svg";
    QTest::newRow("tick") << ":/icons/ok.svg";
    QTest::newRow("door") << ":/icons/door.svg";
}

void TestIcons::disabledLookIsGrey()
{
    QFETCH(QString, path);
    const QIcon icon(path);
    const QImage normal = icon.pixmap(18, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(18, QIcon::Disabled).toImage();

    QVERIFY2(meanSaturation(normal) > 100, "the picture itself is in colour");
    QVERIFY2(meanSaturation(disabled) < 20, "the disabled look is grey");
    QVERIFY(opaquePixels(disabled) > 0);
}

void TestIcons::bitmapAppIconMatchesTheDrawing()
{
    // ostrel-32.png is rendered from ostrel.svg (packaging/rendersvg); after a
    // change to the drawing it must be rendered again.
    QImageReader reader(":/icons/ostrel.svg");
    reader.setScaledSize(QSize(32, 32));
    const QImage drawing = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage bitmap = QImage(":/icons/ostrel-32.png").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(bitmap.size(), drawing.size());

    int worst = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor a = drawing.pixelColor(x, y);
            const QColor b = bitmap.pixelColor(x, y);
            worst = std::max({worst, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()),
                              qAbs(a.blue() - b.blue()), qAbs(a.alpha() - b.alpha())});
        }
    }
    QVERIFY2(worst <= 8, qPrintable(QString("largest channel difference %1").arg(worst)));
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
