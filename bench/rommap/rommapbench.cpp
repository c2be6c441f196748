// The ROM map's two costs, in process: drawing the map of a 2 MB image (256 banks), and reading
// segment tables out of a run's output (the lines of figure 4a) beside what the Output pane
// already does with them (keeping the lines, finding diagnostics).
//   ostrel-bench-rommap [RUNS [LINES]]   prints the medians in milliseconds, as key=value lines
#include "core/outputdiagnostics.h"
#include "core/outputlines.h"
#include "core/rommaprows.h"
#include "core/segmenttable.h"
#include "rommap/rommapview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Runs the work once per run and returns the middle time after sorting; with the default 21 runs
// that is index 10, the 11th fastest. Needs runs of at least 1, which main ensures.
double medianMilliseconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Builds 256 banks, each holding four 0x600-byte sections that start 0x700 apart from 0x6000, so
// used bytes are 0x1800 per bank.
RomMap bigMap()
{
    RomMap map;
    for (int bank = 0; bank < 256; ++bank) {
        RomArea area;
        area.number = bank;
        // Banks 0, 3, 6 and so on are named .data, and the rest are left unnamed.
        area.name = bank % 3 ? QString() : QStringLiteral(".data");
        const quint32 page = 0x6000;
        const SectionKind kinds[] = {SectionKind::Code, SectionKind::Constants, SectionKind::Data, SectionKind::Procedures};
        for (int i = 0; i < 4; ++i) {
            // For i = 3, the start is 0x6000 + 0x1500 = 0x7500, and the end is 0x7AFF.
            const quint32 start = page + quint32(i) * 0x700;
            area.sections.push_back({kinds[i], QStringLiteral("CODE"), start, start + 0x5FF, 0x600});
        }
        area.usedBytes = 4 * 0x600;
        area.freeBytes = bankBytes - area.usedBytes;
        map.areas.push_back(area);
    }
    map.totalBytes = 256 * bankBytes;
    return map;
}

QByteArray figure4aOutput(int lineCount)
{
    QByteArray output;
    for (int line = 1; line <= lineCount; ++line)
        output += QStringLiteral("compiling unit %1 of %2: sprites.c -> sprites.o (ok)\n")
                      .arg(line, 6, 10, QChar(u'0')).arg(lineCount).toLatin1();
    return output;
}
} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform the caller chose; otherwise it renders offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(atoi(argv[1]), 1) : 21;
    const int lineCount = argc > 2 ? std::max(atoi(argv[2]), 1) : 100000;

    RomMapView view;
    const RomMap map = bigMap();
    view.setRows(romMapRows(map, &map));
    // The height comes from the size hint, so the image holds the whole map.
    view.resize(800, view.sizeHint().height());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const double draw = medianMilliseconds(runs, [&] { view.render(&image); });

    const QByteArray output = figure4aOutput(lineCount);
    // Feeds the output in 65536-byte slices, the last one shorter, as a run's output would arrive.
    // Fresh objects per call make each run start empty.
    auto pane = [&](bool tables) {
        OutputLines lines;
        OutputDiagnostics diagnostics;
        SegmentTableReader reader;
        for (qsizetype at = 0; at < output.size(); at += 1 << 16) {
            lines.append(QByteArrayView(output).sliced(at, std::min<qsizetype>(1 << 16, output.size() - at)));
            diagnostics.update(lines);
            if (tables)
                reader.update(lines);
        }
    };
    const double without = medianMilliseconds(runs, [&] { pane(false); });
    // The gap between this median and the one before is the cost of reading segment tables.
    const double with = medianMilliseconds(runs, [&] { pane(true); });
    std::printf("draw_ms=%.3f\nlines_ms=%.3f\nlines_with_tables_ms=%.3f\n", draw, without, with);
    return 0;
}
