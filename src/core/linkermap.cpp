#include "core/linkermap.h"

#include "core/filestore.h"

#include <QList>
#include <algorithm>
#include <map>

namespace {
constexpr quint32 zeroPageEnd = 0x100;
constexpr quint32 ramStart = 0x2000;
constexpr quint32 ramEnd = 0x4000;
constexpr quint32 maxAddress = 0xFFFFFF;

bool hexValue(QByteArrayView word, quint32 &value)
{
    bool ok = false;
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
} // namespace

LinkerSegments parseLinkerSegments(QByteArrayView mapFile)
{
    LinkerSegments result;
    const qsizetype list = mapFile.indexOf("Segment list:");
    if (list < 0) {
        result.problems << QStringLiteral("The map file has no segment list.");
        return result;
    }
    qsizetype at = mapFile.indexOf('\n', list);
    bool header = true; // the title's underline, the column names and their underline
    while (at >= 0 && at < mapFile.size()) {
        const qsizetype next = mapFile.indexOf('\n', at + 1);
        const QByteArrayView line = mapFile.sliced(at + 1, (next < 0 ? mapFile.size() : next) - at - 1);
        at = next;
        const QList<QByteArrayView> words = wordsOf(line);
        if (words.isEmpty()) {
            if (header)
                continue;
            break; // the list ends at the first empty line
        }
        if (words.size() == 1 && words[0].startsWith("---"))
            continue;
        if (header && words[0] == "Name") {
            header = false;
            continue;
        }
        header = false;
        LinkerSegment segment;
        if (words.size() < 4 || !hexValue(words[1], segment.start) || !hexValue(words[2], segment.end)
            || !hexValue(words[3], segment.size)) {
            result.problems << QStringLiteral("Segment line not understood: \"%1\"")
                                   .arg(QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 120))).trimmed());
            continue;
        }
        segment.name = QString::fromUtf8(words[0]);
        result.segments.push_back(std::move(segment));
    }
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
    quint32 romBase = maxAddress;
    for (const LinkerSegment &segment : segments.segments) {
        if (segment.size > 0 && segment.start >= ramEnd)
            romBase = std::min(romBase, quint32(segment.start - segment.start % bankBytes));
    }
    std::map<int, RomArea> banks;
    for (const LinkerSegment &segment : segments.segments) {
        if (segment.size == 0)
            continue;
        RomSection section{sectionKindOf(segment.name), segment.name, segment.start, segment.end, segment.size};
        if (segment.start < zeroPageEnd || (segment.start >= ramStart && segment.start < ramEnd)) {
            RomArea &area = segment.start < zeroPageEnd ? zeroPage : ram;
            area.used = true;
            area.usedBytes += segment.size;
            continue;
        }
        // A segment that crosses into the next bank shows in both.
        for (quint32 from = segment.start; from <= segment.end;) {
            const quint32 bankEnd = quint32(from - from % bankBytes + bankBytes - 1);
            RomSection piece = section;
            piece.start = from;
            piece.end = std::min(segment.end, bankEnd);
            piece.bytes = piece.end - piece.start + 1;
            RomArea &bank = banks[int((from - romBase) / bankBytes)];
            bank.usedBytes += piece.bytes;
            bank.sections.push_back(piece);
            from = bankEnd + 1;
        }
    }
    for (RomArea *area : {&zeroPage, &ram}) {
        area->freeBytes = area->capacity() - area->usedBytes;
        map.areas.push_back(*area);
    }
    const int lastBank = banks.empty() ? -1 : banks.rbegin()->first;
    for (int number = 0; number <= lastBank; ++number) {
        RomArea &bank = banks[number];
        bank.kind = RomArea::Kind::Bank;
        bank.number = number;
        bank.freeBytes = bankBytes - bank.usedBytes;
        map.areas.push_back(std::move(bank));
    }
    map.totalBytes = (lastBank + 1) * bankBytes;
    return map;
}

RomMap readLinkerMap(const QString &fileName)
{
    checkReadable(fileName);
    return romMapOfLinkerSegments(parseLinkerSegments(readWholeFile(fileName)));
}
