// Any tool output through the line store, with the limits a run has, and the segment-table
// reader: no crash, and what is kept stays within the reader's limits however the output floods
// (tables, banks, sections, problems, each line's text); make's folders are absolute; and the
// maps are the same whether the output arrives in pieces or whole.
#include "core/outputlines.h"
#include "core/segmenttable.h"

#include <cstdint>
#include <cstdlib>

namespace {
using Reader = SegmentTableReader;

std::vector<RomMap> read(QByteArrayView output, qsizetype chunk)
{
    OutputLines lines;
    Reader reader(QStringLiteral("/run"));
    for (qsizetype at = 0; at < output.size(); at += chunk) {
        lines.append(output.sliced(at, std::min(chunk, output.size() - at)));
        reader.update(lines);
    }
    lines.finish();
    reader.update(lines);
    return reader.maps();
}

bool same(const RomSection &a, const RomSection &b)
{
    return a.kind == b.kind && a.toolName == b.toolName && a.start == b.start && a.end == b.end && a.bytes == b.bytes;
}

bool same(const RomArea &a, const RomArea &b)
{
    return a.kind == b.kind && a.number == b.number && a.name == b.name && a.used == b.used
        && a.usedBytes == b.usedBytes && a.freeBytes == b.freeBytes
        && std::equal(a.sections.begin(), a.sections.end(), b.sections.begin(), b.sections.end(),
                      [](const RomSection &x, const RomSection &y) { return same(x, y); });
}

bool same(const RomMap &a, const RomMap &b)
{
    return a.header == b.header && a.folder == b.folder && a.totalBytes == b.totalBytes && a.problems == b.problems
        && std::equal(a.areas.begin(), a.areas.end(), b.areas.begin(), b.areas.end(),
                      [](const RomArea &x, const RomArea &y) { return same(x, y); });
}

void checkBounds(const RomMap &map)
{
    if (map.problems.size() > maxMapProblems + 1 || map.header.size() > 1024
        || (!map.folder.isEmpty() && !map.folder.startsWith(u'/')))
        std::abort();
    for (const QString &problem : map.problems)
        if (problem.size() > 200)
            std::abort();
    int ramAreas = 0;
    qsizetype sections = 0;
    for (const RomArea &area : map.areas) {
        if (area.kind != RomArea::Kind::Bank) {
            ++ramAreas;
            if (!area.sections.empty())
                std::abort();
            continue;
        }
        if (area.name.size() > Reader::maxTableLineBytes || area.sections.size() > size_t(Reader::maxSectionsPerBank))
            std::abort();
        sections += qsizetype(area.sections.size());
        for (const RomSection &section : area.sections)
            if (section.start > section.end || section.toolName.size() > Reader::maxTableLineBytes)
                std::abort();
    }
    if (ramAreas > 2 || map.bankCount() > Reader::maxBanks || sections > Reader::maxSectionsPerTable)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView output(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::vector<RomMap> whole = read(output, std::max<qsizetype>(output.size(), 1));
    if (whole.size() > size_t(Reader::maxMaps))
        std::abort();
    for (const RomMap &map : whole)
        checkBounds(map);
    // Pieces of a size the input chooses, so that they end at every place in a line.
    const std::vector<RomMap> inPieces = read(output, output.isEmpty() ? 1 : uchar(output[0]) % 37 + 1);
    if (!std::equal(whole.begin(), whole.end(), inPieces.begin(), inPieces.end(),
                    [](const RomMap &a, const RomMap &b) { return same(a, b); }))
        std::abort();
    return 0;
}
