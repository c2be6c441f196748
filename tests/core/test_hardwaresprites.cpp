// The emulator's list of a video chip's sprites read into numbers, and where each sprite lands on
// its screenshot.
#include "core/hardwaresprites.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Parses JSON text into an object; text that does not parse gives an empty object.
QJsonObject entry(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Wraps one sprite in the shape of a whole answer: a sprites array plus the vdc number.
QJsonObject listOf(const QJsonObject &sprite)
{
    return {{"sprites", QJsonArray{sprite}}, {"vdc", 1}};
}
} // namespace

class TestHardwareSprites : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refusals_data();
    void refusals();
    void realEmulatorAnswer();
    void onScreen_data();
    void onScreen();
};

void TestHardwareSprites::reads_data()
{
    QTest::addColumn<QJsonObject>("sprite");
    QTest::addColumn<QList<int>>("numbers"); // index, x, y, width, height, pattern address, palette
    QTest::addColumn<QList<bool>>("flags");  // h flip, v flip, priority
    // Numbers come as hexadecimal with the decimal in parentheses, and the expected values are the
    // decimal ones; the expected pattern address equals the vram_address field read as
    // hexadecimal.
    QTest::newRow("placed, flipped, in front")
        << entry(R"json({"sat_entry":5,"sprite_x":"0A0 (160)","sprite_y":"0B3 (179)","size":"32x32",
                     "pattern":"140 (320)","vram_address":"$5000","palette":"2 (2)",
                     "h_flip":"YES","v_flip":"NO","priority":"YES"})json")
        << QList<int>{5, 160, 179, 32, 32, 0x5000, 2} << QList<bool>{true, false, true};
    // Table entry 63 and coordinates past 1000 check that large values are read, and the 16x64
    // size that width and height are taken apart.
    QTest::newRow("tall, at the chip's far corner")
        << entry(R"json({"sat_entry":63,"sprite_x":"3FF (1023)","sprite_y":"402 (1026)","size":"16x64",
                     "pattern":"3FF (1023)","vram_address":"$FFC0","palette":"F (15)",
                     "h_flip":"NO","v_flip":"YES","priority":"NO"})json")
        << QList<int>{63, 1023, 1026, 16, 64, 0xFFC0, 15} << QList<bool>{false, true, false};
}

void TestHardwareSprites::reads()
{
    QFETCH(QJsonObject, sprite);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<bool>, flags);
    // An empty error means the answer was read.
    const HardwareSprites read = hardwareSpritesFromJson(listOf(sprite));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.sprites.size(), 1);
    const HardwareSprite &s = read.sprites.first();
    // patternAddress is cast to int so it can sit in one list with the other numbers.
    QCOMPARE((QList<int>{s.index, s.x, s.y, s.width, s.height, int(s.patternAddress), s.palette}), numbers);
    QCOMPARE((QList<bool>{s.hFlip, s.vFlip, s.priority}), flags);
}

void TestHardwareSprites::refusals_data()
{
    const char *good = R"json({"sat_entry":0,"sprite_x":"020 (32)","sprite_y":"040 (64)","size":"16x16",
                           "pattern":"0 (0)","vram_address":"$0000","palette":"0 (0)",
                           "h_flip":"NO","v_flip":"NO","priority":"NO"})json";
    // Copies the good sprite and replaces a single field, so each row breaks exactly that field
    // and expects its name in the message.
    const auto with = [good](const char *field, const QJsonValue &value) {
        QJsonObject sprite = entry(good);
        sprite.insert(QLatin1String(field), value);
        return listOf(sprite);
    };
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("error");
    // An answer carrying an error key passes the emulator's own text through as the error.
    QTest::newRow("the emulator's refusal") << QJsonObject{{"error", "Invalid VDC"}} << "Invalid VDC";
    QTest::newRow("no list") << QJsonObject{{"vdc", 1}} << "the answer lists no sprites";
    QTest::newRow("a size the chip has not") << with("size", "24x16") << "sprite 0 of the answer has no usable size";
    QTest::newRow("a flag that is neither") << with("v_flip", "MAYBE") << "sprite 0 of the answer has no usable v_flip";
    QTest::newRow("an address past VRAM") << with("vram_address", "$10000")
                                          << "sprite 0 of the answer has no usable vram_address";
    QTest::newRow("a number that is none") << with("sprite_x", "xyz") << "sprite 0 of the answer has no usable sprite_x";
    // 63 is read in the rows above, so 64 is one past the table.
    QTest::newRow("an entry past the table") << with("sat_entry", 64) << "sprite 0 of the answer has no usable sat_entry";
    // 65 copies of a valid sprite, one more than a chip has.
    QJsonArray tooMany;
    for (int i = 0; i < 65; ++i)
        tooMany.append(entry(good));
    QTest::newRow("more sprites than a chip has") << QJsonObject{{"sprites", tooMany}}
                                                  << "the answer lists 65 sprites; a video chip has 64";
}

void TestHardwareSprites::refusals()
{
    QFETCH(QJsonObject, answer);
    const HardwareSprites read = hardwareSpritesFromJson(answer);
    QTEST(read.error, "error");
    // A refused answer yields no sprites at all, not the ones read before the fault.
    QVERIFY(read.sprites.isEmpty());
}

// What the real emulator listed for the second chip of a SuperGrafx game at a stop.
void TestHardwareSprites::realEmulatorAnswer()
{
    // The fixture folder comes from an environment variable; a missing file fails the test at the
    // open.
    QFile file(QDir(qEnvironmentVariable("OSTREL_TEST_FIXTURES")).filePath("geargrafx/list_sprites_shmup_vdc2.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const HardwareSprites read = hardwareSpritesFromJson(QJsonDocument::fromJson(file.readAll()).object());
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.sprites.size(), 64);
    const HardwareSprite &player = read.sprites[0];
    QCOMPARE((QList<int>{player.x, player.y, player.width, player.height, int(player.patternAddress)}),
             (QList<int>{136, 220, 32, 32, 0x5000}));
    QVERIFY(player.hFlip && !player.vFlip && player.priority);
    const HardwareSprite &ship = read.sprites[11];
    QCOMPARE(int(ship.patternAddress), 0x5500);
    QCOMPARE(ship.palette, 2);
    // Collects the table indexes of the sprites at least partly on a 256x224 screen.
    QList<int> onScreen;
    for (const HardwareSprite &sprite : read.sprites) {
        if (isOnScreen(sprite, QSize(256, 224)))
            onScreen << sprite.index;
    }
    // The player, and the ship whose right four pixels are in at the left edge.
    QCOMPARE(onScreen, (QList<int>{0, 11}));
    // 32 wide and starting at x -28, it covers screen columns 0 to 3, the four pixels the comment
    // above counts.
    QCOMPARE(screenRect(ship, 256), QRect(-28, 97, 32, 32));
}

void TestHardwareSprites::onScreen_data()
{
    QTest::addColumn<QRect>("sprite"); // x, y as listed, width, height
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("visible");
    // The expected rects move the listed position by 32 in x and 64 in y on the 256-wide screen
    // and by 64 in x on the 512-wide one: listed 160, 179 lands at 128, 115 and at 96, 115.
    const QSize normal(256, 224);
    const QSize wide(512, 224);
    QTest::newRow("the top left corner") << QRect(32, 64, 16, 16) << normal << QRect(0, 0, 16, 16) << true;
    QTest::newRow("listed y has the chip's 3 added") << QRect(160, 179, 32, 32) << normal << QRect(128, 115, 32, 32)
                                                     << true;
    QTest::newRow("the same on a wide screen") << QRect(160, 179, 32, 32) << wide << QRect(96, 115, 32, 32) << true;
    // Listed x 17 lands at -15, so one column of the 16 shows; at 16 it lands at -16 and none
    // does.
    QTest::newRow("one pixel in from the left") << QRect(17, 64, 16, 16) << normal << QRect(-15, 0, 16, 16) << true;
    QTest::newRow("just left of the screen") << QRect(16, 64, 16, 16) << normal << QRect(-16, 0, 16, 16) << false;
    // A top edge equal to the screen height, 224, is already off screen.
    QTest::newRow("just below the screen") << QRect(100, 64 + 224, 16, 64) << normal << QRect(68, 224, 16, 64) << false;
    QTest::newRow("right of a narrow screen, on a wide one")
        << QRect(32 + 300, 100, 16, 16) << wide << QRect(268, 36, 16, 16) << true;
    // An entry left at 0, 0 lands at -32, -64, fully off screen, so such entries are not counted
    // as visible.
    QTest::newRow("an unused entry at 0, 0") << QRect(0, 0, 16, 16) << normal << QRect(-32, -64, 16, 16) << false;
}

void TestHardwareSprites::onScreen()
{
    QFETCH(QRect, sprite);
    QFETCH(QSize, screen);
    // Only position and size are set; the other fields keep their defaults.
    HardwareSprite placed;
    placed.x = sprite.x();
    placed.y = sprite.y();
    placed.width = sprite.width();
    placed.height = sprite.height();
    QTEST(screenRect(placed, screen.width()), "rect");
    QTEST(isOnScreen(placed, screen), "visible");
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestHardwareSprites)
#include "test_hardwaresprites.moc"
