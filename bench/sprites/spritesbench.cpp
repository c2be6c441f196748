// The Sprites dock filled at a stop, in process, from the emulator's answers in hand: 64 sprites
// of every size, each one's picture and the screenshot as PNGs, and a game's source whose load
// calls name the pictures; the table and the screen filled and painted once.
//   ostrel-bench-sprites FOLDER [RUNS]   prints the median in milliseconds, as key=value lines
#include "editing/editorwindows.h"
#include "graphics/spritescreen.h"
#include "graphics/spritesdock.h"
#include "graphics/spritetablemodel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture with detail, so that decoding it costs what a game's would.
QImage patterned(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed * 13) & 0xE0, (y * 5 + seed) & 0xE0, ((x ^ y) * 3) & 0xE0));
    }
    return image;
}

// A stop as a game's answers give it: sprites of every size, half of them on the screen, their
// patterns in the VRAM ranges the source loads.
DebugSession::Sprites stop()
{
    static const QSize sizes[] = {{16, 16}, {32, 32}, {16, 32}, {32, 64}, {16, 64}, {32, 16}};
    DebugSession::Sprites sprites;
    for (int index = 0; index < 64; ++index) {
        HardwareSprite sprite;
        sprite.index = index;
        sprite.width = sizes[index % 6].width();
        sprite.height = sizes[index % 6].height();
        sprite.x = index % 2 ? 32 + (index * 37) % 240 : 0;
        sprite.y = index % 2 ? 64 + (index * 53) % 200 : 0;
        sprite.patternAddress = 0x4000 + quint32(index) * 0x100;
        sprite.palette = index % 16;
        sprite.hFlip = index % 3 == 0;
        sprites.sprites << sprite;
        sprites.pictures << pngOf(patterned(sprite.width, sprite.height, index));
    }
    sprites.screenshot = pngOf(patterned(256, 224, 1));
    return sprites;
}

// Sixteen pictures, each loaded by its own call, among the lines of a game's set-up.
QByteArray gameSource()
{
    QByteArray source = "#include \"huc.h\"\n\n";
    for (int picture = 0; picture < 16; ++picture)
        source += QStringLiteral("#incspr(picture%1,\"sheet%1.pcx\",0,0,2,8)\n").arg(picture).toLatin1();
    source += "\nvoid load_pictures()\n{\n";
    for (int picture = 0; picture < 16; ++picture)
        source += QStringLiteral("    load_vram(0x%1, picture%2, 0x400);\n").arg(0x4000 + picture * 0x400, 0, 16).arg(picture).toLatin1();
    source += "}\n";
    for (int line = 0; line < 2000; ++line)
        source += QStringLiteral("    score += bonus[%1] * lives; /* level %1 */\n").arg(line % 32).toLatin1();
    return source;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ostrel-bench-sprites FOLDER [RUNS]\n");
        return 2;
    }
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("game.c"));
    const int runs = argc > 2 ? std::max(atoi(argv[2]), 1) : 21;
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(gameSource()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }
    file.close();

    const DebugSession::Sprites answers = stop();
    DebugSession session;
    QMdiArea area;
    EditorWindows editors(&area);
    SpritesDock dock(&session, editors, [source] { return QStringList{source}; });
    dock.resize(600, 800);
    dock.show();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        dock.showSprites(answers);
        dock.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QString named = dock.table()->model()->index(1, SpriteTableModel::Picture).data().toString();
        if (dock.screen()->frames().isEmpty() || !named.startsWith(QStringLiteral("picture0 — game.c:"))) {
            std::fprintf(stderr, "the view was not filled: %s\n", qPrintable(dock.status()));
            return 1;
        }
    }
    // The first stop of a session also reads the sources; the others find them read.
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("sprites_fill_ms=%.2f\nsprites_first_fill_ms=%.2f\nframed=%lld\n", times[times.size() / 2], first,
                static_cast<long long>(dock.screen()->frames().size()));
    return 0;
}
