#pragma once

#include "core/indexedpicture.h"

#include <QDateTime>
#include <QCache>
#include <QString>
#include <QStringList>

#include <memory>

// The pictures that directive lines name, read as the assembler reads them: PCX (any name that
// does not end in .png or .bmp) and BMP by our own readers, PNG by its header first (no palette, or over the size limits: refused before a
// pixel is decoded) and then Qt's decoder. Only regular files are opened. Each file is read
// once for as long as its size and time of change stay the same, and kept while the pictures
// read since take less than a bound; past it, those looked at least recently go first.
class PictureFiles
{
public:
    using Reading = std::shared_ptr<const PictureReading>;

    PictureFiles();

    Reading read(const QString &path);

    // The file a directive names, as the assembler looks for it: beside the source, then in each
    // include folder. A name found nowhere is the one beside the source, so that the message
    // names where it was looked for first.
    static QString locate(const QString &name, const QString &sourceFolder, const QStringList &includeFolders);

private:
    struct Entry
    {
        qint64 size = -1;
        QDateTime changed;
        Reading reading;
    };
    QCache<QString, Entry> m_entries;
};

// Reads one picture file, whatever its state; for the bench and the tests.
PictureReading readPictureFile(const QString &path);
