// The ROM map's two costs, in process: drawing the map of a 2 MB image (256 banks), and reading
// segment tables out of 100,000 lines of output (the lines of figure 4a) beside what the Output
// pane already does with them (keeping the lines, finding diagnostics).
//   ostrel-bench-rommap [RUNS]   prints the medians in milliseconds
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

RomMap bigMap()
{
    RomMap map;
    for (int bank = 0; bank < 256; ++bank) {
        RomArea area;
        area.number = bank;
        area.name = bank % 3 ? QString() : QStringLiteral(".data");
        const quint32 page = 0x6000;
        const SectionKind kinds[] = {SectionKind::Code, SectionKind::Constants, SectionKind::Data, SectionKind::Procedures};
        for (int i = 0; i < 4; ++i) {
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

QByteArray figure4aOutput()
{
    QByteArray output;
    for (int line = 1; line <= 100000; ++line)
        output += QStringLiteral("compiling unit %1 of 100000: sprites.c -> sprites.o (ok)\n")
                      .arg(line, 6, 10, QChar(u'0')).toLatin1();
    return output;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(atoi(argv[1]), 1) : 21;

    RomMapView view;
    const RomMap map = bigMap();
    view.setRows(romMapRows(map, &map));
    view.resize(800, view.sizeHint().height());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const double draw = medianMilliseconds(runs, [&] { view.render(&image); });

    const QByteArray output = figure4aOutput();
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
    const double with = medianMilliseconds(runs, [&] { pane(true); });
    std::printf("draw 256 banks, all rows: %.2f ms\n", draw);
    std::printf("100,000 lines, lines and diagnostics: %.2f ms; with segment tables: %.2f ms (+%.2f ms)\n",
                without, with, with - without);
    return 0;
}
