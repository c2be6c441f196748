/*
 * Reads an ld65 map file into a memory map. parseLinkerSegments takes the rows of the segment
 * list, and readLoadAddresses adds each segment's load address from the exports list.
 * romMapOfLinkerSegments then sorts the segments into the zero page, the RAM and numbered ROM
 * banks. forEachListLine holds the one rule for where a list's rows start and stop. readLinkerMap
 * runs the whole path, after refusing files over maxLinkerMapBytes, and problems met while parsing
 * carry over into the map.
 */
#include "core/linkermap.h"

#include "core/exception.h"
#include "core/filestore.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <algorithm>
#include <map>

namespace {
constexpr quint32 zeroPageEnd = 0x100;
constexpr quint32 ramStart = 0x2000;
constexpr quint32 ramEnd = 0x4000;
// Addresses are 24-bit: hexValue refuses anything above this, and imageStart's guard keeps a load
// address plus a size within it.
constexpr quint32 maxAddress = 0xFFFFFF;

bool hexValue(QByteArrayView word, quint32 &value)
{
    bool ok = false;
    // Fails on an empty word or one that is not hex, so such a row counts as not understood.
    const qulonglong number = word.toByteArray().toULongLong(&ok, 16);
    if (!ok || number > maxAddress)
        return false;
    value = quint32(number);
    return true;
}

QList<QByteArrayView> wordsOf(QByteArrayView line)
{
    QList<QByteArrayView> words;
    qsizetype at = 0;
    while (at < line.size()) {
        // A CR counts as a blank, so that a CR LF file splits into the same words as an LF one.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const qsizetype from = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        if (at > from)
            words << line.sliced(from, at - from);
    }
    return words;
}
// The words of each line of the list that follows the title, up to its first empty line.
template<typename Visit> void forEachListLine(QByteArrayView mapFile, qsizetype title, Visit visit)
{
    // Starts at the title's own line end; each pass reads the line after `at`, so the title itself
    // is never visited.
    qsizetype at = mapFile.indexOf('\n', title);
    bool header = true; // the title's underline, the column names and their underline
    while (at >= 0 && at < mapFile.size()) {
        const qsizetype next = mapFile.indexOf('\n', at + 1);
        const QByteArrayView line = mapFile.sliced(at + 1, (next < 0 ? mapFile.size() : next) - at - 1);
        at = next;
        const QList<QByteArrayView> words = wordsOf(line);
        if (words.isEmpty()) {
            // Blank lines before the first row are passed over; the first blank line after a row
            // ends the list.
            if (header)
                continue;
            return;
        }
        if (words.size() == 1 && words[0].startsWith("---"))
            continue;
        if (header && words[0] == "Name") {
            header = false;
            continue;
        }
        header = false;
        visit(line, words);
    }
}

// ld65 exports __NAME_LOAD__ for each segment its configuration defines: for initialised data,
// the image's copy that the start-up code moves to RAM. Two exports a line: name, value, flags.
void readLoadAddresses(QByteArrayView mapFile, std::vector<LinkerSegment> &segments)
{
    const qsizetype list = mapFile.indexOf("Exports list by name:");
    if (list < 0)
        return;
    QMultiHash<QString, LinkerSegment *> byName;
    for (LinkerSegment &segment : segments)
        byName.insert(segment.name, &segment);
    forEachListLine(mapFile, list, [&](QByteArrayView, const QList<QByteArrayView> &words) {
        // An export takes three words (name, value, flags); `i + 1 < size` still reads an export
        // that has no flags at the end of a line.
        for (qsizetype i = 0; i + 1 < words.size(); i += 3) {
            const QByteArrayView name = words[i];
            quint32 value = 0;
            if (name.size() <= 8 || !name.startsWith("__") || !name.endsWith("_LOAD__") || !hexValue(words[i + 1], value))
                continue;
            // Drops the two leading underscores and the seven bytes of "_LOAD__": "__DATA_LOAD__"
            // (13 bytes) gives sliced(2, 4), "DATA".
            const QString segmentName = QString::fromUtf8(name.sliced(2, name.size() - 9));
            for (auto it = byName.find(segmentName); it != byName.end() && it.key() == segmentName; ++it)
                if (value != (*it)->start)
                    (*it)->load = value;
        }
    });
}

bool inRam(quint32 address)
{
    return address < zeroPageEnd || (address >= ramStart && address < ramEnd);
}

// Places a range of the image in its banks, as many as there is room for; one that crosses into
// the next bank shows in both. False when some were left out.
bool placeInBanks(RomSection section, quint32 romBase, std::map<int, RomArea> &banks, int &room)
{
    const quint32 end = section.end;
    for (quint32 from = section.start; from <= end;) {
        if (room == 0)
            return false;
        --room;
        // With 8 KB banks, from = 0xFF00 gives bankEnd 0xFFFF, so each piece stops at its bank's
        // last byte.
        const quint32 bankEnd = quint32(from - from % bankBytes + bankBytes - 1);
        section.start = from;
        section.end = std::min(end, bankEnd);
        section.bytes = section.end - section.start + 1;
        // Banks are counted from romBase: with romBase 0xE000, address 0x10000 lies in bank 1.
        RomArea &bank = banks[int((from - romBase) / bankBytes)];
        bank.usedBytes += section.bytes;
        bank.sections.push_back(section);
        from = bankEnd + 1;
    }
    return true;
}
} // namespace

LinkerSegments parseLinkerSegments(QByteArrayView mapFile)
{
    LinkerSegments result;
    const qsizetype list = mapFile.indexOf("Segment list:");
    if (list < 0) {
        result.problems << QStringLiteral("The map file has no segment list.");
        return result;
    }
    forEachListLine(mapFile, list, [&](QByteArrayView line, const QList<QByteArrayView> &words) {
        LinkerSegment segment;
        if (words.size() < 4 || !hexValue(words[1], segment.start) || !hexValue(words[2], segment.end)
            || !hexValue(words[3], segment.size)) {
            addMapProblem(result.problems,
                          QStringLiteral("Segment line not understood: \"%1\"")
                              .arg(QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 120))).trimmed()));
            return;
        }
        segment.name = QString::fromUtf8(words[0]);
        result.segments.push_back(std::move(segment));
    });
    readLoadAddresses(mapFile, result.segments);
    return result;
}

RomMap romMapOfLinkerSegments(const LinkerSegments &segments)
{
    RomMap map;
    map.problems = segments.problems;
    RomArea zeroPage;
    zeroPage.kind = RomArea::Kind::ZeroPage;
    RomArea ram;
    ram.kind = RomArea::Kind::Bss;
    zeroPage.used = ram.used = false;
    // The image's bytes of a segment: where it runs, or where it is loaded from to run in RAM.
    const auto imageStart = [](const LinkerSegment &segment) -> std::optional<quint32> {
        if (!inRam(segment.start))
            return segment.start;
        // The bound keeps *load + size - 1 from passing maxAddress or wrapping.
        if (segment.load && !inRam(*segment.load) && *segment.load <= maxAddress - segment.size)
            return segment.load;
        return std::nullopt;
    };
    quint32 romBase = maxAddress;
    for (const LinkerSegment &segment : segments.segments) {
        // romBase is the bank start of the lowest image at or above ramEnd: a segment at 0xE123
        // gives 0xE000.
        if (const auto start = imageStart(segment); segment.size > 0 && start && *start >= ramEnd)
            romBase = std::min(romBase, quint32(*start - *start % bankBytes));
    }
    std::map<int, RomArea> banks;
    int room = maxLinkerMapSections;
    bool leftOut = false;
    for (const LinkerSegment &segment : segments.segments) {
        if (segment.size == 0)
            continue;
        RomSection section{sectionKindOf(segment.name), segment.name, segment.start, segment.end, segment.size};
        if (inRam(segment.start)) {
            RomArea &area = segment.start < zeroPageEnd ? zeroPage : ram;
            area.used = true;
            area.usedBytes += segment.size;
        }
        // An image below romBase has no bank; a RAM segment loaded from ROM counts in its RAM area
        // above and in a bank here.
        if (const auto start = imageStart(segment); start && *start >= romBase) {
            section.start = *start;
            section.end = *start + segment.size - 1;
            // Only the first overflow adds a problem; room stays 0, so every later section is left
            // out too.
            if (!placeInBanks(section, romBase, banks, room) && !leftOut) {
                addMapProblem(map.problems,
                              QStringLiteral("More than %1 sections: the rest are left out.").arg(maxLinkerMapSections));
                leftOut = true;
            }
        }
    }
    for (RomArea *area : {&zeroPage, &ram}) {
        area->freeBytes = area->capacity() - area->usedBytes;
        map.areas.push_back(*area);
    }
    const int lastBank = banks.empty() ? -1 : banks.rbegin()->first;
    // Bank numbers without sections are still listed, made empty by operator[], so the banks run
    // without gaps from 0.
    for (int number = 0; number <= lastBank; ++number) {
        RomArea &bank = banks[number];
        bank.kind = RomArea::Kind::Bank;
        bank.number = number;
        bank.freeBytes = bankBytes - bank.usedBytes;
        map.areas.push_back(std::move(bank));
    }
    // No banks gives lastBank -1, so totalBytes is 0.
    map.totalBytes = (lastBank + 1) * bankBytes;
    return map;
}

RomMap readLinkerMap(const QString &fileName)
{
    checkReadable(fileName);
    if (const qint64 size = QFileInfo(fileName).size(); size > maxLinkerMapBytes) {
        constexpr qint64 mb = qint64(1) << 20;
        // Sizes round up to whole MB: 9 MB plus one byte shows as 10.
        throw Exception(QStringLiteral("%1 is too large for a linker map (%2 MB; the limit is %3 MB)")
                            .arg(fileName)
                            .arg((size + mb - 1) / mb)
                            .arg(maxLinkerMapBytes / mb));
    }
    return romMapOfLinkerSegments(parseLinkerSegments(readWholeFile(fileName, maxLinkerMapBytes)));
}
