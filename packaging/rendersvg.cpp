// Renders an SVG picture into a square PNG of a given size, so that the
// icon theme's bitmap sizes come from the one drawing in the sources.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool sizeIsNumber = false;
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeIsNumber) : 0;
    if (!sizeIsNumber || size <= 0) {
        err << "usage: rendersvg INPUT.svg SIZE OUTPUT.png\n";
        return 2;
    }

    QImageReader reader(args.at(1), "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        err << "rendersvg: " << args.at(1) << ": " << reader.errorString() << '\n';
        return 1;
    }
    if (!image.save(args.at(3), "png")) {
        err << "rendersvg: cannot write " << args.at(3) << '\n';
        return 1;
    }
    return 0;
}
