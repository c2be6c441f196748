// The pictures behind directive lines, in process: a 1024x1024 palette PNG read from its file
// (header, then Qt's decoder) and checked for a directive that takes all of it as sprites (the
// region, the palettes its pixels use, the sprites whose pixels use two palettes, the merged
// colours), the work done when a document naming it is opened or saved.
//   ostrel-bench-pictures FOLDER [RUNS]   prints the median in milliseconds, as key=value lines
#include "core/pictureuse.h"
#include "graphics/picturefiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// A sheet as games have them: each 16x16 sprite in one of 16 palettes, every eighth with a
// stray pixel of another, and a palette of 256 colours.
QImage spriteSheet()
{
    QImage sheet(1024, 1024, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int entry = 0; entry < 256; ++entry)
        colours << qRgb((entry * 37) & 0xFF, (entry * 91) & 0xFF, (entry * 13) & 0xFF);
    sheet.setColorTable(colours);
    for (int y = 0; y < sheet.height(); ++y) {
        uchar *row = sheet.scanLine(y);
        for (int x = 0; x < sheet.width(); ++x) {
            const int sprite = (y / 16) * 64 + x / 16;
            const int palette = sprite % 16;
            const bool stray = sprite % 8 == 0 && x % 16 == 5 && y % 16 == 3;
            row[x] = uchar(((stray ? palette + 1 : palette) % 16) * 16 + (x * 7 + y) % 16);
        }
    }
    return sheet;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ostrel-bench-pictures FOLDER [RUNS]\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("sheet1024.png"));
    const int runs = argc > 2 ? std::max(atoi(argv[2]), 1) : 21;
    if (!spriteSheet().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const PictureDirectiveLine line = *parsePictureDirective(QStringLiteral("#incspr(sheet,\"sheet1024.png\")"));
    std::vector<double> times;
    PictureUse use;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const PictureReading reading = readPictureFile(path);
        use = examinePictureUse(line, reading);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!reading.isValid()) {
            std::fprintf(stderr, "%s\n", qPrintable(reading.error));
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("png_1024_ms=%.2f\nproblems=%lld\n", times[times.size() / 2], static_cast<long long>(use.problems.size()));
    return 0;
}
