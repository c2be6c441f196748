#pragma once

#include "core/rommap.h"

#include <QDateTime>
#include <QString>
#include <vector>

// What a compile or build that ran left for the ROM map: the segment tables it printed, and
// where to look for the files it wrote.
struct CompileReport
{
    QString file;           // the compiled file, absolute; empty for an untitled document or a build
    QString workingFolder;  // where the tool ran
    QDateTime started;      // files older than this were not written by the run
    std::vector<RomMap> maps;
    bool succeeded = true;  // the tool ended with exit code 0
    bool cleaned = false;   // the run was Clean project: it removes images, it never makes one
};
