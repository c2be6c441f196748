// The assembler's "Segment Usage" tables read out of a run's output: every fixture of the real
// toolchain, fed in pieces as a run delivers them, and tables cut short or garbled.
#include "core/outputlines.h"
#include "core/segmenttable.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTest>

namespace {
// An unreadable fixture gives empty output. The rows that expect no table guard against this with
// a non-empty check, since empty output would also pass as no maps.
QByteArray toolchainOutput(const QString &name)
{
    QFile file(fixture("pce-toolchain/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uppercase hex with no leading zeros and no dollar sign, as the expected strings write addresses:
// 57344 becomes E000.
QString hex(quint32 value) { return QString::number(value, 16).toUpper(); }

// One line per map: its title and folder, its areas with their sections, its total, its problems.
QStringList describe(const std::vector<RomMap> &maps)
{
    QStringList lines;
    for (const RomMap &map : maps) {
        // A map with no folder adds nothing after its title. When no image is named either, the
        // title is empty, which is why many expected lines start with "; ".
        QStringList parts{romMapTitle(map) + (map.folder.isEmpty() ? QString() : " in " + map.folder)};
        for (const RomArea &area : map.areas) {
            QString part = area.label() + ' ';
            // An unused area prints "-". A used one prints used/free, and free can be negative
            // when RAM runs over its size, as in 289/-33.
            part += area.used ? QStringLiteral("%1/%2").arg(area.usedBytes).arg(area.freeBytes) : QStringLiteral("-");
            for (const RomSection &section : area.sections)
                part += QStringLiteral(" %1:%2-%3=%4").arg(sectionKindName(section.kind), hex(section.start),
                                                         hex(section.end)).arg(section.bytes);
            parts << part;
        }
        // The expected total is -1 for a table whose TOTAL SIZE line was never reached or could
        // not be read.
        parts << QStringLiteral("total %1").arg(map.totalBytes);
        // Problems follow the total, each as its own part, in the order the reader recorded them.
        parts += map.problems;
        lines << parts.join(QStringLiteral("; "));
    }
    return lines;
}

// A heading with unused zero page and BSS, so rows add only bank and section lines between this
// and tableEnd.
const QByteArray tableStart = "Segment Usage:\n"
                              "                                      USED / FREE\n"
                              "       ZP    -\n"
                              "      BSS    -\n\n";
// Its 16K total reads as 16384 bytes. tableStart plus tableEnd alone gives one map with just the
// two RAM areas.
const QByteArray tableEnd = "                                     -----  -----\n"
                            "                                        1K    15K\n\n"
                            "                         TOTAL SIZE =         16K\n\n";
} // namespace

class TestSegmentTable : public QObject
{
    Q_OBJECT

private slots:
    void maps_data();
    void maps();
    void floods_data();
    void floods();
    void imageNamedByACommandLine_data();
    void imageNamedByACommandLine();
};

void TestSegmentTable::maps_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("maps");

    // Each section is written as kind:start-end=bytes, and the byte count takes in both ends:
    // 4000-4020 is 0x20 + 1 = 33 bytes, and E021-E832 is 0x811 + 1 = 2066.
    QTest::newRow("hucc -v") << toolchainOutput("hucc-v-segment-usage.txt") << QStringList{
        "; Zero page 154/102; BSS 911/7281; "
        "Bank $0 CORE_BANK 2256/5936 code:4000-4020=33 code:E021-E832=2066 procedures:FF63-FFF3=145 code:FFF4-FFFF=12; "
        "Bank $1 .rodata 3078/5114 constants:6000-6011=18 code:C012-CC05=3060; Bank $2 0/8192; "
        "Bank $3 .data 0/8192; total 32768"};
    // This fixture's banks carry section lines. The next fixture's banks carry none.
    QTest::newRow("pceas -S, two banks") << toolchainOutput("pceas-S-two-banks.txt") << QStringList{
        "; Zero page -; BSS -; Bank $0 3/8189 code:E000-E002=3; Bank $1 103/8089 code:C000-C066=103; total 16384"};
    QTest::newRow("pceas -s, a full bank") << toolchainOutput("pceas-s-full-bank.txt") << QStringList{
        "; Zero page -; BSS -; Bank $0 8192/0; Bank $1 809/7383; total 16384"};
    const QString full = QStringLiteral(" DATA 8192/0 data:6000-7FFF=8192");
    // Two tables in one run give two maps. Each is titled by the image its command line names
    // (.iso and .sgx) and placed in the folder make entered.
    QTest::newRow("make, a CD and a SuperGrafx image") << toolchainOutput("make-w-cd-and-sgx.txt") << QStringList{
        "shmup.iso in /home/user/pcedev/examples/hucc/shmup; Zero page 172/84; BSS 2269/5923; "
        "Bank $0 CORE_BANK 3065/5127 code:4000-42A6=679 code:E2A7-EAE3=2109 procedures:FEEB-FFF3=265 code:FFF4-FFFF=12; "
        "Bank $1 .rodata 25/8167 constants:6000-6018=25; Bank $2 0/8192; "
        "Bank $3 .data 8192/0 data:6000-7FFF=8192; Bank $4 8192/0 data:6000-7FFF=8192; "
        "Bank $5 8192/0 data:6000-7FFF=8192; Bank $6 8192/0 data:6000-7FFF=8192; Bank $7 8192/0 data:6000-7FFF=8192; "
        "Bank $8 6373/1819 data:6000-617F=384 code:C180-D8E4=5989; total 73728",
        "shmup.sgx in /home/user/pcedev/examples/hucc/shmup; Zero page 172/84; BSS 1580/6612; "
        "Bank $0 CORE_BANK 2636/5556 code:4000-4020=33 code:E021-E92C=2316 procedures:FEE1-FFF3=275 code:FFF4-FFFF=12; "
        "Bank $1 .rodata 25/8167 constants:6000-6018=25; Bank $2 0/8192; "
        "Bank $3 .data 8192/0 data:6000-7FFF=8192; Bank $4 8192/0 data:6000-7FFF=8192; "
        "Bank $5 8192/0 data:6000-7FFF=8192; Bank $6 8192/0 data:6000-7FFF=8192; Bank $7 8192/0 data:6000-7FFF=8192; "
        "Bank $8 6653/1539 data:6000-617F=384 code:C180-D9FC=6269; total 73728"};
    // The failing second build prints no table, so only the first image's map is read.
    QTest::newRow("recursive make, the second image fails") << toolchainOutput("make-w-recursive-hucc-error.txt")
        << QStringList{
        "tutorial2.pce in /home/user/pcedev/examples/hucc/obeybrew-tutorial2; Zero page 154/102; BSS 914/7278; "
        "Bank $0 CORE_BANK 2276/5916 code:4000-4020=33 code:E021-E832=2066 procedures:FF4F-FFF3=165 code:FFF4-FFFF=12; "
        "Bank $1 .rodata 3373/4819 code:C000-CD2C=3373; Bank $2 0/8192; Bank $3 .data 0/8192; total 32768"};
    // Every other fixture holds no table.
    for (const char *name : {"hucc-include-not-found.txt", "tutorial1.sym", "tutorial1.c", "ok.s", "big.s", "toolchain-notes.md"}) {
        const QByteArray text = toolchainOutput(name);
        // Each fixture must load with content, or an empty read would pass as a file with no
        // table.
        QVERIFY2(!text.isEmpty(), name);
        QTest::newRow(name) << text << QStringList();
    }

    // The last line has no line end. finish still hands it over, and the reader reports it with
    // its trailing blanks cut. The map keeps the bank read before it and has total -1.
    QTest::newRow("cut short in a bank, at the end of the output")
        << tableStart + "BANK $0                                  3 / 8189\n     CODE    $E000-$E002  [   3]\nBANK $1   "
        << QStringList{"; Zero page -; BSS -; Bank $0 3/8189 code:E000-E002=3; total -1; "
                       "Bank line not understood: \"BANK $1\""};
    // The first table never reaches its total, so it keeps total -1, and the second still becomes
    // its own map. With no image named, each title is the folder's last name, a and b.
    QTest::newRow("cut short by make, then another table")
        << "make: Entering directory '/p/a'\n" + tableStart + "BANK $0   CORE_BANK  3 / 8189\n"
               "make: Leaving directory '/p/a'\nmake: Entering directory '/p/b'\n" + tableStart + tableEnd
        << QStringList{"a in /p/a; Zero page -; BSS -; Bank $0 CORE_BANK 3/8189; total -1",
                       "b in /p/b; Zero page -; BSS -; total 16384"};
    // make's directory lines are followed as the error lines follow them.
    QTest::newRow("parallel makes leaving in another order")
        << "make[1]: Entering directory '/p/a'\nmake[1]: Entering directory '/p/b'\n"
           "make[1]: Leaving directory '/p/a'\n" + tableStart + tableEnd
        << QStringList{"b in /p/b; Zero page -; BSS -; total 16384"};
    // A relative folder resolves against the reader's run folder and is cleaned: /run plus
    // sub/../lib becomes /run/lib.
    QTest::newRow("a relative folder, from the run's folder")
        << "make: Entering directory 'sub/../lib'\n" + tableStart + tableEnd
        << QStringList{"lib in /run/lib; Zero page -; BSS -; total 16384"};
    // A nested make's relative folder resolves inside the folder the outer make entered: /p plus
    // sub gives /p/sub.
    QTest::newRow("a relative folder, inside make's folder")
        << "make: Entering directory '/p'\nmake[1]: Entering directory 'sub'\n" + tableStart + tableEnd
        << QStringList{"sub in /p/sub; Zero page -; BSS -; total 16384"};
    // Only make's own lines set a folder. The look-alike line gives the map no folder and ends up
    // as its title, printed whole.
    QTest::newRow("another program's look-alike lines")
        << "makeinfo: Entering directory '/p/doc'\n" + tableStart + tableEnd
        << QStringList{"makeinfo: Entering directory '/p/doc'; Zero page -; BSS -; total 16384"};
    // Of the bank lines, only BANK $3 is kept. Its section with end before start and its section
    // with no byte count are rejected, and so is a ZP line coming after the banks. Each problem
    // quotes its line with the leading blanks cut.
    QTest::newRow("garbled lines inside")
        << tableStart + "BANK $zz                                  3 / 8189\nBANK $2    name   3 of 8189\n"
               "BANK $3 8192 / 0\n     CODE    $E000-$DFFF  [   3]\n     CODE    $E000-$E002\n   @@@@\n"
               "       ZP    $2000 154 / 102\n" + tableEnd
        << QStringList{"; Zero page -; BSS -; Bank $3 8192/0; total 16384; "
                       "Bank line not understood: \"BANK $zz                                  3 / 8189\"; "
                       "Bank line not understood: \"BANK $2    name   3 of 8189\"; "
                       "Line not understood: \"CODE    $E000-$DFFF  [   3]\"; "
                       "Line not understood: \"CODE    $E000-$E002\"; Line not understood: \"@@@@\"; "
                       "ZP line not understood: \"ZP    $2000 154 / 102\""};
    // A section line needs a bank before it to belong to, so here it is only a problem.
    QTest::newRow("a section before any bank")
        << tableStart + "     CODE    $E000-$E002  [   3]\n" + tableEnd
        << QStringList{"; Zero page -; BSS -; total 16384; Line not understood: \"CODE    $E000-$E002  [   3]\""};
    // Banks $100 and $FFFF are kept but warned as past $FF. Numbers longer than four hex digits
    // are not read at all.
    QTest::newRow("banks beyond $FF")
        << tableStart + "BANK $FF                                  0 / 8192\nBANK $100     big     8192 / 0\n"
               "BANK $FFFF                                  1 / 8191\nBANK $10000        1 / 8191\n"
               "BANK $123456789012345678901     1 / 8191\n" + tableEnd
        << QStringList{"; Zero page -; BSS -; Bank $FF 0/8192; Bank $100 big 8192/0; Bank $FFFF 1/8191; total 16384; "
                       "Bank $100 is beyond bank $FF, the last a PC Engine maps.; "
                       "Bank $FFFF is beyond bank $FF, the last a PC Engine maps.; "
                       "Bank line not understood: \"BANK $10000        1 / 8191\"; "
                       "Bank line not understood: \"BANK $123456789012345678901     1 / 8191\""};
    // With no heading, only a zero page line makes an area, and no BSS area appears. The
    // unreadable total is a problem and leaves total -1. BANK $1 after it is not kept, so even an
    // unreadable total line ends the table.
    QTest::newRow("RAM over its size, garbled total")
        << QByteArray("Segment Usage:\n       ZP    $2000-$2120  [ 289]       289 /  -33\n"
                      "BANK $0      8192 / 0\n     TOTAL SIZE = lots\nBANK $1      1 / 8191\n")
        << QStringList{"; Zero page 289/-33; Bank $0 8192/0; total -1; Total size not understood: \"TOTAL SIZE = lots\""};
    // CR LF ends read like LF. The command line's --sgx and game.c name the image game.sgx, and
    // the map has no folder since make entered none.
    QTest::newRow("CR LF line ends, a command line names the image")
        << QByteArray("/opt/huc/bin/hucc -v --sgx game.c\r\nPC Engine Assembler (, )\r\n\r\npass 1\r\n") +
               QByteArray(tableStart + "BANK $0   8192 / 0\n" + tableEnd).replace("\n", "\r\n")
        << QStringList{"game.sgx; Zero page -; BSS -; Bank $0 8192/0; total 16384"};
}

void TestSegmentTable::maps()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, maps);

    // Output arrives in pieces that split lines anywhere; the reader sees each line once, whole.
    OutputLines lines;
    // /run is the folder that relative make directories resolve against.
    SegmentTableReader reader(QStringLiteral("/run"));
    // Seven-byte pieces split lines at many points, CR LF pairs included. Since update runs after
    // every piece over the same lines, the reader has to resume where it stopped.
    for (qsizetype at = 0; at < output.size(); at += 7) {
        lines.append(QByteArrayView(output).sliced(at, std::min<qsizetype>(7, output.size() - at)));
        reader.update(lines);
    }
    // finish releases a last line that has no line end.
    lines.finish();
    reader.update(lines);
    QCOMPARE(describe(reader.maps()), maps);
}

// Output that claims more than any ROM has is kept only up to the reader's limits, each of which
// the last map's problems name once.
void TestSegmentTable::floods_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("maps");
    QTest::addColumn<int>("banks");    // of the last map
    QTest::addColumn<int>("sections"); // of its last bank
    QTest::addColumn<QStringList>("problems"); // of the last map

    using Reader = SegmentTableReader;
    // Every bank line names bank $3 and is full. Repeated numbers still count as separate banks.
    const QByteArray bank = "BANK $3  code  8192 / 0\n";
    const QByteArray section = "     CODE    $E000-$E002  [   3]\n";

    QByteArray tables;
    for (int map = 0; map < Reader::maxMaps + 3; ++map)
        tables += tableStart + tableEnd;
    // Three tables past the limit are dropped. The last kept map is the one that names the limit,
    // and it has only its two RAM areas, so 2 areas and no sections.
    QTest::newRow("more tables than are kept")
        << tables << Reader::maxMaps << 2 << 0
        << QStringList{QStringLiteral("More than %1 tables: the rest are left out.").arg(Reader::maxMaps)};

    // Areas include the zero page and BSS, so 2 + maxBanks. The single section line comes after
    // the dropped banks, so the last kept bank has none.
    QTest::newRow("more banks than are kept, with their sections")
        << tableStart + bank.repeated(Reader::maxBanks + 3) + section + tableEnd << 1 << 2 + Reader::maxBanks << 0
        << QStringList{QStringLiteral("More than %1 banks: the rest are left out.").arg(Reader::maxBanks)};

    // The first bank reaches its section limit and is named in the problem. The second bank still
    // counts and takes its one section: zero page, BSS and two banks make four areas.
    QTest::newRow("more sections in a bank than are kept")
        << tableStart + bank + section.repeated(Reader::maxSectionsPerBank + 3) + bank + section + tableEnd << 1
        << 4 << 1
        << QStringList{QStringLiteral("Bank $3 has more than %1 sections: the rest are left out.")
                           .arg(Reader::maxSectionsPerBank)};

    // Integer division plus one gives enough banks, each filled to the per-bank limit, to exceed
    // the table's limit. The expected zero sections in the last bank mean the table's limit is
    // spent before it.
    const int banksToFill = Reader::maxSectionsPerTable / Reader::maxSectionsPerBank + 1;
    QTest::newRow("more sections in a table than are kept")
        << tableStart + (bank + section.repeated(Reader::maxSectionsPerBank)).repeated(banksToFill) + tableEnd << 1
        << 2 + banksToFill << 0
        << QStringList{QStringLiteral("More than %1 sections: the rest are left out.").arg(Reader::maxSectionsPerTable)};

    // A second zero page or BSS line is a problem, not a new area, so the map keeps its two RAM
    // areas plus the bank: three.
    QTest::newRow("the zero page and BSS again")
        << tableStart + "       ZP    -\n      BSS    $2200-$2201  [   2]         2 / 8190\n" + bank + tableEnd << 1 << 3
        << 0
        << QStringList{"ZP line not understood: \"ZP    -\"",
                       "BSS line not understood: \"BSS    $2200-$2201  [   2]         2 / 8190\""};

    // Each line that is not a section makes its own problem up to maxMapProblems. The five beyond
    // that fold into one closing note.
    QStringList kept;
    for (int line = 1; line <= maxMapProblems; ++line)
        kept << QStringLiteral("Line not understood: \"x%1\"").arg(line);
    QByteArray garbage;
    for (int line = 1; line <= maxMapProblems + 5; ++line)
        garbage += "     x" + QByteArray::number(line) + '\n';
    QTest::newRow("a flood of lines not understood")
        << tableStart + bank + garbage + tableEnd << 1 << 3 << 0
        << kept + QStringList{"More problems: the rest are left out."};

    // A real bank's line is some fifty bytes; a name of kilobytes is no bank's.
    QTest::newRow("a bank line or a section line too long to be real")
        << tableStart + "BANK $3  " + QByteArray(Reader::maxTableLineBytes, 'n') + "  1 / 8191\n" + bank
               + "     " + QByteArray(Reader::maxTableLineBytes, 'C') + " $E000-$E002  [   3]\n" + tableEnd
        << 1 << 3 << 0
        << QStringList{QStringLiteral("Bank line not understood: \"BANK $3  %1\"").arg(QString(111, u'n')),
                       QStringLiteral("Line not understood: \"%1\"").arg(QString(115, u'C'))};
}

void TestSegmentTable::floods()
{
    QFETCH(QByteArray, output);
    QFETCH(int, maps);
    QFETCH(int, banks);
    QFETCH(int, sections);
    QFETCH(QStringList, problems);

    OutputLines lines;
    SegmentTableReader reader;
    lines.append(output);
    lines.finish();
    reader.update(lines);
    QCOMPARE(int(reader.maps().size()), maps);
    // back() needs at least one map, and every flood row yields one or more.
    const RomMap &last = reader.maps().back();
    QCOMPARE(int(last.areas.size()), banks);
    // In every row the last area is a bank, so its section count is what is checked.
    QCOMPARE(int(last.areas.back().sections.size()), sections);
    QCOMPARE(last.problems, problems);
}

// The command lines the toolchain's example Makefiles print before each table.
void TestSegmentTable::imageNamedByACommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("image"); // "source -> image"

    // With no target flag, the assembler source gives a .pce image.
    QTest::newRow("a HuCard") << "pceas -S ok.s" << "ok.s -> ok.pce";
    QTest::newRow("hucc, SuperGrafx") << "../../../bin/hucc -O2 --sgx -fno-recursive -gC -v shmup.c"
                                      << "shmup.c -> shmup.sgx";
    // With --scd as well as --sgx, the image is an .iso.
    QTest::newRow("hucc, SuperGrafx on a Super CD") << "../../../bin/hucc -O2 --sgx -fno-recursive -gC -v --scd shmup.c"
                                                    << "shmup.c -> shmup.iso";
    QTest::newRow("huc's one-dash options") << "../../../bin/huc -sgx -fno-recursive -msmall -scd sgx_test.c"
                                            << "sgx_test.c -> sgx_test.iso";
    QTest::newRow("an Arcade Card CD") << "huc -acd -fno-recursive ac_test.c" << "ac_test.c -> ac_test.iso";
    // The overlay flag outranks -scd, so the image is an .ovl.
    QTest::newRow("a CD overlay, whatever CD it is for")
        << "../../../bin/hucc -v -O2 -fno-recursive -gL -over -scd prog1.c" << "prog1.c -> prog1.ovl";
    QTest::newRow("--overlay, assembler source") << "pceas --overlay --cd -gA Prog.ASM" << "Prog.ASM -> Prog.ovl";
    // With no source file on the line, both names are empty and the pair reads " -> ".
    QTest::newRow("no source named") << "make -w clean" << " -> ";
}

void TestSegmentTable::imageNamedByACommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, image);
    const NamedImage named = imageNamedBy(commandLine);
    QCOMPARE(named.source + " -> " + named.image, image);
}

QTEST_GUILESS_MAIN(TestSegmentTable)
#include "test_segmenttable.moc"
