#pragma once

#include "support/fixtures.h"

#include <QFile>
#include <QStringList>

// The watch fixture's program (its C file, hucc's output and symbol file) copied into a folder,
// with an image of filler bytes beside them: what a debug session needs of a built program.
inline bool writeWatchProgram(const QString &folder)
{
    for (const char *name : {"watch.c", "watch.s", "watch.sym"}) {
        if (!QFile::copy(fixture(QStringLiteral("watch/") + name), folder + QLatin1Char('/') + name))
            return false;
    }
    QFile image(folder + QStringLiteral("/watch.pce"));
    return image.open(QIODevice::WriteOnly) && image.write(QByteArray(0x4000, '\xea')) == 0x4000;
}

// The fake emulator of tests/support, as the debug session starts it.
inline QStringList fakeEmulatorCommand()
{
    return {fixture(QStringLiteral("../support/fake_geargrafx.py")), QStringLiteral("--mcp-stdio")};
}
