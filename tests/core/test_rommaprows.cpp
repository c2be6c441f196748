// The ROM map panel's rows without widgets: what each says, which are full or over their size,
// and the change in used bytes since the previous build of the same image.
#include "core/outputlines.h"
#include "core/rommaprows.h"
#include "core/segmenttable.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTest>

namespace {
// Feeds the whole output in one append and calls finish, so a last line without a line end is
// still read, then calls update once. The reader is built with no folder, so its maps carry none.
std::vector<RomMap> mapsOf(const QByteArray &output)
{
    SegmentTableReader reader;
    OutputLines lines;
    lines.append(output);
    lines.finish();
    reader.update(lines);
    return reader.maps();
}

// A fixture that cannot be opened gives empty output and so no maps. rows then stops at its index
// check instead of reading past the end.
std::vector<RomMap> fixtureMaps(const QString &name)
{
    QFile file(fixture("pce-toolchain/" + name));
    return mapsOf(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// A warned row gets a marker added, so one list comparison checks both the text each row reads out
// and its warning flag.
QStringList texts(const std::vector<RomMapRow> &rows)
{
    QStringList lines;
    for (const RomMapRow &row : rows)
        lines << row.accessibleText() + (row.warning() ? " [warning]" : "");
    return lines;
}

// Puts the given lines between the heading and a 16K total line, so the reader takes them as one
// finished table.
QByteArray table(const QByteArray &lines)
{
    return "Segment Usage:\n" + lines + "                         TOTAL SIZE =         16K\n";
}
} // namespace

class TestRomMapRows : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void differencesSinceThePreviousBuild_data();
    void differencesSinceThePreviousBuild();
    void historyKeepsEachImageApart();
    void sizeText();
};

void TestRomMapRows::rows_data()
{
    QTest::addColumn<std::vector<RomMap>>("maps");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts");

    // The fixture holds a single table, so index 0 is its only map. Banks named in the table keep
    // their names in the text, and unnamed ones such as bank $2 show only their number.
    QTest::newRow("hucc -v") << fixtureMaps("hucc-v-segment-usage.txt") << 0 << QStringList{
        "Zero page: 154 of 256 bytes used", "BSS: 911 of 8192 bytes used",
        "Bank $0 CORE_BANK: 2256 of 8192 bytes used", "Bank $1 .rodata: 3078 of 8192 bytes used",
        "Bank $2: 0 of 8192 bytes used", "Bank $3 .data: 0 of 8192 bytes used"};
    // Zero page and BSS lines written as "-" read as not used, with no byte counts. Only the bank
    // with all 8192 bytes used is called full and warned.
    QTest::newRow("a full bank, no RAM used") << fixtureMaps("pceas-s-full-bank.txt") << 0 << QStringList{
        "Zero page: not used", "BSS: not used", "Bank $0: 8192 of 8192 bytes used, full [warning]",
        "Bank $1: 809 of 8192 bytes used"};
    // Index 1 picks the second table of the make run, the SuperGrafx image. Its BSS shows 1580
    // bytes, where the CD image's shows 2269, so the wrong map would be caught.
    QTest::newRow("the SuperGrafx image of two") << fixtureMaps("make-w-cd-and-sgx.txt") << 1 << QStringList{
        "Zero page: 172 of 256 bytes used", "BSS: 1580 of 8192 bytes used",
        "Bank $0 CORE_BANK: 2636 of 8192 bytes used", "Bank $1 .rodata: 25 of 8192 bytes used",
        "Bank $2: 0 of 8192 bytes used", "Bank $3 .data: 8192 of 8192 bytes used, full [warning]",
        "Bank $4: 8192 of 8192 bytes used, full [warning]", "Bank $5: 8192 of 8192 bytes used, full [warning]",
        "Bank $6: 8192 of 8192 bytes used, full [warning]", "Bank $7: 8192 of 8192 bytes used, full [warning]",
        "Bank $8: 6653 of 8192 bytes used"};
    // The bank line reads 0 / 0 and still shows as 0 of 8192, so a bank's size does not come from
    // its own used plus free. The RAM rows show 289 over 256 and 8449 over 8192 and are warned,
    // not called full.
    QTest::newRow("RAM over its size, an empty bank is not full")
        << mapsOf(table("   ZP  $2000-$2120  [ 289]  289 / -33\n  BSS  $2200-$4300 [8449] 8449 / -257\n"
                        "BANK $1A  0 / 0\n"))
        << 0 << QStringList{"Zero page: 289 of 256 bytes used, over its size [warning]",
                            "BSS: 8449 of 8192 bytes used, over its size [warning]", "Bank $1A: 0 of 8192 bytes used"};
}

void TestRomMapRows::rows()
{
    QFETCH(std::vector<RomMap>, maps);
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    QVERIFY(size_t(index) < maps.size());
    // With no previous map passed, no row may carry a difference, which the loop below checks.
    const std::vector<RomMapRow> rows = romMapRows(maps[size_t(index)], nullptr);
    QCOMPARE(::texts(rows), texts);
    for (const RomMapRow &row : rows)
        QVERIFY(!row.difference);
}

void TestRomMapRows::differencesSinceThePreviousBuild_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("differences");

    // The previous build: zero page unused, bank $0 with 100 bytes used, bank $1 with 8000. The
    // table has no BSS line, so no BSS row is made.
    const QByteArray twoBanks = table("   ZP  -\nBANK $0  100 / 8092\nBANK $1  8000 / 192\n");
    // Each difference is the used bytes after minus before, with a plus sign when positive. The
    // zero page, unused before, counts from 0: 10 - 0 = +10. Then bank $0 gives 314 - 100 = +214
    // and bank $1 gives 8192 - 8000 = +192.
    QTest::newRow("grew, shrank, filled up")
        << twoBanks << table("   ZP  $2000-$2009 [ 10]  10 / 246\nBANK $0  314 / 7878\nBANK $1  8192 / 0\n")
        << QStringList{"+10", "+214", "+192"};
    QTest::newRow("the same") << twoBanks << twoBanks << QStringList{"0", "0", "0"};
    // The rows follow the new map. Bank $0 gives 88 - 100 = -12. Bank $2 had no line before, so
    // its 7 bytes show as +7. Bank $1, gone now, gets no row at all.
    QTest::newRow("a bank more, one fewer")
        << twoBanks << table("   ZP  -\nBANK $0  88 / 8104\nBANK $2  7 / 8185\n") << QStringList{"0", "-12", "+7"};
}

void TestRomMapRows::differencesSinceThePreviousBuild()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, differences);
    // at throws if the earlier table yields no map, so a broken row fails loudly.
    const RomMap previous = mapsOf(before).at(0);
    QStringList shown;
    for (const RomMapRow &row : romMapRows(mapsOf(after).at(0), &previous))
        shown << row.differenceText();
    QCOMPARE(shown, differences);
}

void TestRomMapRows::historyKeepsEachImageApart()
{
    const std::vector<RomMap> images = fixtureMaps("make-w-cd-and-sgx.txt");
    QCOMPARE(images.size(), size_t(2));
    RomMapHistory history;
    // Both images come from the same Makefile path, yet the keys must differ, so one image's
    // history never stands in for the other's.
    const QString cd = RomMapHistory::key("/p/Makefile", images[0]);
    const QString sgx = RomMapHistory::key("/p/Makefile", images[1]);
    QVERIFY(cd != sgx);
    // A fresh history has nothing under any key.
    QVERIFY(!history.previous(cd));
    history.remember(cd, images[0]);
    QVERIFY(!history.previous(sgx));
    // The same image under another Makefile path is another key, so it finds nothing either.
    QVERIFY(!history.previous(RomMapHistory::key("/q/Makefile", images[0])));
    // The CD image's map was remembered, and its BSS used 2269 bytes.
    QCOMPARE(history.previous(cd)->area(RomArea::Kind::Bss)->usedBytes, 2269);
    // Remembering under a key that already has a map replaces it: the key now returns the
    // SuperGrafx map, with 1580 BSS bytes.
    history.remember(cd, images[1]);
    QCOMPARE(history.previous(cd)->area(RomArea::Kind::Bss)->usedBytes, 1580);
}

void TestRomMapRows::sizeText()
{
    // The CD image's table totals 73728 bytes, shown as 73728 / 1024 = 72 KB, over its nine banks
    // $0 to $8.
    QCOMPARE(romSizeText(fixtureMaps("make-w-cd-and-sgx.txt").at(0)), "Total ROM size: 72 KB (9 banks)");
    // A table with no TOTAL SIZE line has no printed total, so the text reports how many bank
    // lines were read.
    QCOMPARE(romSizeText(mapsOf("Segment Usage:\nBANK $0 1 / 8191\n").at(0)),
             "Total ROM size: not printed (1 bank read)");
}

QTEST_GUILESS_MAIN(TestRomMapRows)
#include "test_rommaprows.moc"
