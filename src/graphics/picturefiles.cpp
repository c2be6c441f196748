#include "graphics/picturefiles.h"

#include "core/bmpreader.h"
#include "core/exception.h"
#include "core/filestore.h"
#include "core/includefolders.h"
#include "core/pcxreader.h"
#include "core/pngheader.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {
// Far over any picture the assembler takes (16384x4096 at 8 bits is 64 MB of pixels, which no
// compressed file of a sane size comes near); a bigger file is not read into memory.
constexpr qint64 maxPictureFileBytes = qint64(64) << 20;

// The decoded pixels kept for pictures looked at again: some sheets of the largest size.
constexpr qsizetype maxCachedPixelBytes = qsizetype(256) << 20;

PictureReading failure(const QString &error)
{
    PictureReading reading;
    reading.error = error;
    return reading;
}

PictureReading readPng(const QByteArray &bytes)
{
    const PngHeader header = readPngHeader(bytes);
    if (!header.isValid())
        return failure(header.error);
    QImage image;
    if (!image.loadFromData(bytes, "PNG") || image.width() != header.width || image.height() != header.height)
        return failure(QStringLiteral("The PNG's pixels cannot be read: the file is damaged or cut short"));
    PictureReading reading;
    IndexedPicture &picture = reading.picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.colours = header.colours();
    picture.palette = header.palette;
    picture.indexes.resize(qsizetype(picture.width) * picture.height);
    char *indexes = picture.indexes.data();
    for (int y = 0; y < picture.height; ++y, indexes += picture.width) {
        if (image.format() == QImage::Format_Indexed8) {
            std::copy_n(image.constScanLine(y), picture.width, indexes);
        } else {
            // One bit a pixel comes as a mono image; its indexes are read one by one.
            for (int x = 0; x < picture.width; ++x)
                indexes[x] = char(image.pixelIndex(x, y));
        }
    }
    return reading;
}
} // namespace

PictureReading readPictureFile(const QString &path)
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(path, maxPictureFileBytes);
    } catch (const Exception &) {
        const QFileInfo info(path);
        if (!info.exists())
            return failure(QStringLiteral("The picture %1 does not exist").arg(path));
        if (!info.isFile())
            return failure(QStringLiteral("%1 is not a picture file").arg(path));
        if (info.size() > maxPictureFileBytes)
            return failure(QStringLiteral("The picture %1 is over %2 MB: no picture the assembler takes is as large")
                               .arg(path)
                               .arg(maxPictureFileBytes >> 20));
        return failure(QStringLiteral("The picture %1 cannot be read").arg(path));
    }
    // As the assembler chooses: by the name's ending, anything but PNG and BMP being a PCX.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"png")
        return readPng(bytes);
    if (suffix == u"bmp")
        return readBmp(bytes);
    return readPcx(bytes);
}

PictureFiles::PictureFiles() : m_entries(maxCachedPixelBytes) {}

PictureFiles::Reading PictureFiles::read(const QString &path)
{
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime changed = info.exists() ? info.lastModified() : QDateTime();
    if (const Entry *entry = m_entries.object(path); entry && entry->size == size && entry->changed == changed)
        return entry->reading;
    const Reading reading = std::make_shared<const PictureReading>(readPictureFile(path));
    m_entries.insert(path, new Entry{size, changed, reading}, std::max<qsizetype>(1, reading->picture.indexes.size()));
    return reading;
}

QString PictureFiles::locate(const QString &name, const QString &sourceFolder, const QStringList &includeFolders)
{
    const QStringList candidates = includeCandidates(name, sourceFolder, includeFolders, false);
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return candidates.isEmpty() ? name : QDir::cleanPath(QFileInfo(candidates.first()).absoluteFilePath());
}
