#pragma once

#include "core/rommap.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// The cc65 linker's map file (ld65 -m game.map): its segment list, and the map of the PC Engine's
// memory it makes.
struct LinkerSegment
{
    QString name;
    quint32 start = 0; // inclusive
    quint32 end = 0;
    quint32 size = 0;
};

struct LinkerSegments
{
    std::vector<LinkerSegment> segments;
    QStringList problems; // what could not be read, in plain words
};

// The rows of the map file's "Segment list".
LinkerSegments parseLinkerSegments(QByteArrayView mapFile);

// The map that the segments make: zero-page segments in the zero page, those in $2000-$3FFF in the
// RAM, the others in 8 KB banks counted from the lowest ROM address's bank.
RomMap romMapOfLinkerSegments(const LinkerSegments &segments);

// Reads a map file through the file store: throws Exception for one that is not a regular file,
// cannot be read or is too large.
RomMap readLinkerMap(const QString &fileName);
