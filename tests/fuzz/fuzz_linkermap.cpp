// Any bytes as the cc65 linker's map file: no crash; the map the segments make has the zero page
// and BSS first, then banks in which each section lies whole; sections and problems stay within
// their limits.
#include "core/linkermap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView mapFile(reinterpret_cast<const char *>(data), qsizetype(size));
    const LinkerSegments segments = parseLinkerSegments(mapFile);
    if (segments.problems.size() > maxMapProblems + 1)
        std::abort();

    const RomMap map = romMapOfLinkerSegments(segments);
    if (map.areas.size() < 2 || map.areas[0].kind != RomArea::Kind::ZeroPage || map.areas[1].kind != RomArea::Kind::Bss
        || map.problems.size() > maxMapProblems + 1)
        std::abort();
    qint64 sections = 0;
    for (size_t index = 2; index < map.areas.size(); ++index) {
        const RomArea &bank = map.areas[index];
        if (bank.kind != RomArea::Kind::Bank)
            std::abort();
        for (const RomSection &section : bank.sections)
            if (section.start > section.end || section.end - section.start + 1 != section.bytes
                || section.start / bankBytes != section.end / bankBytes)
                std::abort();
        sections += qint64(bank.sections.size());
    }
    if (sections > maxLinkerMapSections)
        std::abort();
    return 0;
}
