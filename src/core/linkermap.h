#pragma once

#include "core/rommap.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// The cc65 linker's map file (ld65 -m game.map): its segment list, and the map of the PC Engine's
// memory it makes.
struct LinkerSegment
{
    QString name;
    quint32 start = 0; // inclusive
    quint32 end = 0;
    quint32 size = 0;
    // Where its bytes lie in the image when they are copied elsewhere to run (initialised data,
    // copied to RAM at start-up): the linker's __NAME_LOAD__ export.
    std::optional<quint32> load;
};

struct LinkerSegments
{
    std::vector<LinkerSegment> segments;
    QStringList problems; // what could not be read, in plain words
};

// The rows of the map file's "Segment list", with the load addresses of its "Exports list".
LinkerSegments parseLinkerSegments(QByteArrayView mapFile);

// The most sections the map of the segments holds: a segment may claim the whole address space,
// which makes a section in each of thousands of banks.
constexpr int maxLinkerMapSections = 8192;

// The map that the segments make: zero-page segments in the zero page, those in $2000-$3FFF in the
// RAM, the others in 8 KB banks counted from the lowest ROM address's bank. A RAM segment loaded
// from ROM shows in both. Sections past maxLinkerMapSections are left out, and its problems say so.
RomMap romMapOfLinkerSegments(const LinkerSegments &segments);

// The largest map file read: the map of a full 2.5 MB card with thousands of exports is some
// hundred kilobytes.
constexpr qint64 maxLinkerMapBytes = qint64(8) << 20;

// Reads a map file through the file store: throws Exception for one that is not a regular file,
// cannot be read or is over maxLinkerMapBytes.
RomMap readLinkerMap(const QString &fileName);
