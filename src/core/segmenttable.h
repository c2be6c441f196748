#pragma once

#include "core/makedirectories.h"
#include "core/rommap.h"

#include <QByteArrayView>
#include <vector>

class OutputLines;

// Reads the assembler's "Segment Usage" tables out of a run's output, one line at a time, into
// one map per table: a make that builds a CD image and a SuperGrafx image prints two. It reads
// every line of every run, floods included, so a line outside a table costs a look at its first
// bytes. A table cut short keeps what was read; lines it cannot read become the map's problems.
// What it keeps is bounded whatever the output: past each limit below the rest is left out, and
// the map's problems say so once.
class SegmentTableReader
{
public:
    // A run that prints more tables than this is not one build of a program.
    static constexpr int maxMaps = 128;
    // A real ROM has at most a few hundred banks, and a bank some tens of sections.
    static constexpr int maxBanks = 4096;
    static constexpr int maxSectionsPerBank = 256;
    static constexpr int maxSectionsPerTable = 8192;
    // A real bank or section line is some fifty bytes; a longer one is not understood.
    static constexpr qsizetype maxTableLineBytes = 256;

    // make's relative folders are taken from the run's working folder.
    explicit SegmentTableReader(const QString &workingFolder = QString());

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
    bool m_mapsLeftOut = false;
    // Of the table being read: whether its RAM areas were read, and the banks and sections it
    // named so far, kept or not.
    bool m_zeroPageRead = false;
    bool m_bssRead = false;
    qint64 m_banks = 0;
    qint64 m_sections = 0;
    qint64 m_bankSections = 0; // of its latest bank
    qint64 m_headerLine = -1;           // the latest line that may name an image; -1: none
    MakeDirectoryTracker m_folders;
    qint64 m_nextLine = 0;              // update(): the first line not read yet
};
