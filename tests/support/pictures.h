#pragma once

// The program's pictures in tests: they live in the static core library, which the linker
// leaves out unless asked for.
#include <QIcon>
#include <QImage>

inline void loadPictures()
{
    Q_INIT_RESOURCE(ostrel);
}

// A picture that loaded draws something; a missing one renders fully transparent.
inline bool drawsSomething(const QIcon &icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}
