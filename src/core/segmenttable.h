#pragma once

#include "core/rommap.h"

#include <QByteArrayView>
#include <string>
#include <vector>

class OutputLines;

// Reads the assembler's "Segment Usage" tables out of a run's output, one line at a time, into
// one map per table: a make that builds a CD image and a SuperGrafx image prints two. It reads
// every line of every run, floods included, so a line outside a table costs a look at its first
// bytes. A table cut short keeps what was read; lines it cannot read become the map's problems.
class SegmentTableReader
{
public:
    // Reads the lines completed since the last call, as far as they are still kept.
    void update(const OutputLines &lines);

    const std::vector<RomMap> &maps() const { return m_maps; }

private:
    void readLine(const OutputLines &lines, qint64 number);
    // Outside a table: follows make's folder and notes the line that may name the next image.
    void readOutside(const OutputLines &lines, qint64 number, QByteArrayView line);
    // Inside: false when the line ends the table.
    bool readTableLine(QByteArrayView line);
    bool readRamArea(RomArea::Kind kind, QByteArrayView rest);
    bool readBank(QByteArrayView rest);
    bool readSection(QByteArrayView line);
    void addProblem(const QString &problem);

    std::vector<RomMap> m_maps;
    bool m_inTable = false;
    qint64 m_headerLine = -1;           // the latest line that may name an image; -1: none
    std::vector<std::string> m_folders; // make's folders, innermost last
    qint64 m_nextLine = 0;              // update(): the first line not read yet
};
