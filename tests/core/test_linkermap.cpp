// The cc65 linker's map file: its segment list, the map of banks it makes, and files that are
// not regular files refused before they are read.
#include "core/exception.h"
#include "core/linkermap.h"
#include "support/fixtures.h"
#include "support/specialfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns empty bytes when the fixture can't be opened, so that case fails in the comparisons that
// follow instead of here.
QByteArray mapFixture()
{
    QFile file(fixture("cc65/hello-pce.map"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Upper-case hex with no "$" or padding: 0xE000 gives "E000" and 0x19 gives "19".
QString hex(quint32 value) { return QString::number(value, 16).toUpper(); }

// Gives one line per segment, "name start-end size", with the size in decimal and " from load"
// when a load address is set, then all problems after the segments.
QStringList describe(const LinkerSegments &segments)
{
    QStringList lines;
    for (const LinkerSegment &segment : segments.segments)
        lines << QStringLiteral("%1 %2-%3 %4").arg(segment.name, hex(segment.start), hex(segment.end)).arg(segment.size)
                     + (segment.load ? QStringLiteral(" from ") + hex(*segment.load) : QString());
    return lines + segments.problems;
}

// Gives one line per area: its label, then used/free bytes or "-" when unused, then each section
// as kind:start-end. The total and the problems follow the areas.
QStringList describe(const RomMap &map)
{
    QStringList lines;
    for (const RomArea &area : map.areas) {
        QString line = area.label() + ' ';
        line += area.used ? QStringLiteral("%1/%2").arg(area.usedBytes).arg(area.freeBytes) : QStringLiteral("-");
        for (const RomSection &section : area.sections)
            line += QStringLiteral(" %1:%2-%3").arg(sectionKindName(section.kind), hex(section.start), hex(section.end));
        lines << line;
    }
    lines << QStringLiteral("total %1").arg(map.totalBytes);
    return lines + map.problems;
}

// The heading that a segment list's rows follow; the rows built in these tests are appended to it.
const QByteArray listHead = "Segment list:\n-------------\nName                   Start     End    Size  Align\n"
                            "----------------------------------------------------\n";
} // namespace

class TestLinkerMap : public QObject
{
    Q_OBJECT

private slots:
    void segments_data();
    void segments();
    void banks_data();
    void banks();
    void sectionsAreCapped_data();
    void sectionsAreCapped();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void refusesAFileOverTheLimit_data();
    void refusesAFileOverTheLimit();
};

void TestLinkerMap::segments_data()
{
    QTest::addColumn<QByteArray>("mapFile");
    QTest::addColumn<QStringList>("segments");

    // Sizes are shown in decimal: ZEROPAGE 0-19 spans 0x1A bytes, so 26. DATA lies at 2200 but is
    // loaded from E000.
    QTest::newRow("written by the cc65 wrapper") << mapFixture() << QStringList{
        "ZEROPAGE 0-19 26", "EXTZP 1A-25 12", "DATA 2200-2243 68 from E000", "BSS 2244-2245 2", "RODATA E044-E4D5 1170",
        "CODE E4D6-E781 684", "ONCE E782-E827 166", "STARTUP FF90-FFED 94", "VECTORS FFF6-FFFF 10"};
    QTest::newRow("no segment list") << QByteArray("Modules list:\n-------------\n")
                                     << QStringList{"The map file has no segment list."};
    QTest::newRow("empty") << QByteArray() << QStringList{"The map file has no segment list."};
    // Only the CODE row is whole, and CR LF is accepted on it. The others have a non-hex start,
    // too few fields, addresses of ten hex digits, or no size and no line end; each becomes a
    // problem quoting its line without stopping the parse.
    QTest::newRow("garbled rows, CR LF, cut short")
        << listHead + "CODE                  00E000  00E0FF  000100  00001\r\nRODATA   xyz  00E1FF  000100\n"
                      "DATA  002200\nBIG 1000000000 1000000001 2 1\nVECTORS               00FFF6  00FFFF"
        << QStringList{"CODE E000-E0FF 256",
                       "Segment line not understood: \"RODATA   xyz  00E1FF  000100\"",
                       "Segment line not understood: \"DATA  002200\"",
                       "Segment line not understood: \"BIG 1000000000 1000000001 2 1\"",
                       "Segment line not understood: \"VECTORS               00FFF6  00FFFF\""};
    QByteArray flood = listHead;
    QStringList kept;
    // maxMapProblems + 5 bad lines report only the first maxMapProblems plus one closing line, and
    // the CODE row after them is still read.
    for (int line = 1; line <= maxMapProblems + 5; ++line) {
        flood += "x" + QByteArray::number(line) + '\n';
        if (line <= maxMapProblems)
            kept << QStringLiteral("Segment line not understood: \"x%1\"").arg(line);
    }
    QTest::newRow("a flood of lines not understood") << flood + "CODE 00E000 00E0FF 000100 1\n"
                                                     << QStringList{"CODE E000-E0FF 256"} + kept
                                                            + QStringList{"More problems: the rest are left out."};
}

void TestLinkerMap::segments()
{
    QFETCH(QByteArray, mapFile);
    QFETCH(QStringList, segments);
    QCOMPARE(describe(parseLinkerSegments(mapFile)), segments);
}

void TestLinkerMap::banks_data()
{
    QTest::addColumn<QByteArray>("mapFile");
    QTest::addColumn<QStringList>("map");

    // Zero page is ZEROPAGE 26 + EXTZP 12 = 38 of 256, and BSS is DATA 68 + BSS 2 = 70 of 8192.
    // Bank $0 holds 68+1170+684+166+94+10 = 2192 bytes, with DATA at its load address E000,
    // leaving 6000.
    QTest::newRow("an 8 KB card") << mapFixture() << QStringList{
        "Zero page 38/218", "BSS 70/8122",
        "Bank $0 2192/6000 data:E000-E043 constants:E044-E4D5 code:E4D6-E781 code:E782-E827 code:FF90-FFED "
        "constants:FFF6-FFFF",
        "total 8192"};
    // The exports list holds two exports a line; only a segment's own __NAME_LOAD__ counts, and
    // only when it lies in ROM.
    QTest::newRow("initialised data loaded from the second bank, exports garbled or beside the point")
        << listHead + "DATA 002200 0022FF 000100 1\nCODE 00E000 00E0FF 000100 1\nZPDATA 000010 00001F 000010 1\n"
                      "RAMONLY 002300 0023FF 000100 1\n\n"
                      "Exports list by name:\n---------------------\n"
                      "__DATA_LOAD__ 00C000 RLA    __CODE_LOAD__ 00E000 RLA\n"
                      "__ZPDATA_LOAD__ 003000 RLA    __RAMONLY_LOAD__ zz RLA\n__LOAD__ 00C100 RLA\n"
        << QStringList{"Zero page 16/240", "BSS 512/7680", "Bank $0 256/7936 data:C000-C0FF", "Bank $1 256/7936 code:E000-E0FF",
                       "total 16384"};
    // CODE is 0x2100 = 8448 bytes from 8000, so 8192 fill bank $0 and 256 spill into bank $1.
    // EMPTY ends below its start and makes no section, leaving bank $2 at 0/8192. Four banks give
    // 32768, and with no zero-page or BSS segment both show "-".
    QTest::newRow("a 32 KB card, a segment across two banks, an empty one")
        << listHead + "CODE 008000 00A0FF 002100 1\nEMPTY 00C000 00BFFF 000000 1\nRODATA 00E000 00FFFF 002000 1\n"
        << QStringList{"Zero page -", "BSS -", "Bank $0 8192/0 code:8000-9FFF", "Bank $1 256/7936 code:A000-A0FF",
                       "Bank $2 0/8192", "Bank $3 8192/0 constants:E000-FFFF", "total 32768"};
    // Without a segment list there are no banks and the total is 0, and the parser's problem is
    // passed on.
    QTest::newRow("no segment list") << QByteArray("garbage")
                                     << QStringList{"Zero page -", "BSS -", "total 0", "The map file has no segment list."};
}

void TestLinkerMap::banks()
{
    QFETCH(QByteArray, mapFile);
    QFETCH(QStringList, map);
    QCOMPARE(describe(romMapOfLinkerSegments(parseLinkerSegments(mapFile))), map);
}

// A segment that claims the whole address space makes a section in each of its 2048 banks.
void TestLinkerMap::sectionsAreCapped_data()
{
    QTest::addColumn<int>("wideSegments");
    QTest::addColumn<QStringList>("problems");

    // Each WIDE row spans 0xFFFFFF bytes, 2048 banks of 8 KB, so toFill rows reach
    // maxLinkerMapSections exactly. Three more rows add no sections and one problem line.
    const int toFill = maxLinkerMapSections / 2048;
    QTest::newRow("as many as are kept") << toFill << QStringList();
    QTest::newRow("more") << toFill + 3
                          << QStringList{QStringLiteral("More than %1 sections: the rest are left out.")
                                             .arg(maxLinkerMapSections)};
}

void TestLinkerMap::sectionsAreCapped()
{
    QFETCH(int, wideSegments);
    QFETCH(QStringList, problems);
    const RomMap map = romMapOfLinkerSegments(
        parseLinkerSegments(listHead + QByteArray("WIDE 00E000 00E000 FFFFFF 1\n").repeated(wideSegments)));
    qsizetype sections = 0;
    for (const RomArea &area : map.areas)
        sections += qsizetype(area.sections.size());
    // Sections stop at the cap while bankCount still covers all 2048 banks.
    QCOMPARE(sections, qsizetype(maxLinkerMapSections));
    QCOMPARE(map.bankCount(), qint64(2048));
    QCOMPARE(map.problems, problems);
}

void TestLinkerMap::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::newRow("regular") << FileKind::Regular;
    QTest::newRow("FIFO") << FileKind::FifoAlone;
    QTest::newRow("FIFO with a writer") << FileKind::FifoWithWriter;
    QTest::newRow("folder") << FileKind::Folder;
    QTest::newRow("device") << FileKind::CharDevice;
    QTest::newRow("missing") << FileKind::Missing;
}

void TestLinkerMap::refusesWhatIsNotARegularFile()
{
    // Each kind is made as game.map in a fresh folder. The regular one is then replaced by the
    // fixture and must read as one bank; every other kind must throw Exception.
    QFETCH(FileKind, kind);
    QTemporaryDir folder;
    SpecialFiles files;
    const QString path = files.make(kind, folder.filePath("game.map"));
    QVERIFY(!path.isEmpty());
    if (kind == FileKind::Regular) {
        QFile::remove(path);
        QVERIFY(QFile::copy(fixture("cc65/hello-pce.map"), path));
        QCOMPARE(readLinkerMap(path).bankCount(), 1);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(Exception, readLinkerMap(path));
}

// A map of a real program is some hundred kilobytes; a larger file is refused unread, with a
// message that names the limit.
void TestLinkerMap::refusesAFileOverTheLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("at the limit") << maxLinkerMapBytes;
    QTest::newRow("one byte over") << maxLinkerMapBytes + 1;
}

void TestLinkerMap::refusesAFileOverTheLimit()
{
    QFETCH(qint64, size);
    QTemporaryDir folder;
    QFile file(folder.filePath("game.map"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(mapFixture()) > 0);
    QVERIFY(file.resize(size)); // the rest are NUL bytes, after the last line of the list
    file.close();
    // At exactly the limit the file is read, and the trailing NUL bytes leave its single bank in
    // place.
    if (size <= maxLinkerMapBytes) {
        QCOMPARE(readLinkerMap(file.fileName()).bankCount(), 1);
        return;
    }
    // A try/catch is used instead of QVERIFY_THROWS_EXCEPTION so that the message text can be
    // compared; QFAIL marks a read that returned.
    try {
        readLinkerMap(file.fileName());
        QFAIL("read a map file over the limit");
    } catch (const Exception &error) {
        // One byte over the limit shows as 9 MB against a limit of 8 MB, with the path first.
        QCOMPARE(error.message(), QStringLiteral("%1 is too large for a linker map (9 MB; the limit is 8 MB)")
                                      .arg(file.fileName()));
    }
}

QTEST_GUILESS_MAIN(TestLinkerMap)
#include "test_linkermap.moc"
