#include "core/projectfiles.h"

#include "core/cuesheet.h"
#include "core/filenames.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QStringList imagePatterns{QStringLiteral("*.pce"), QStringLiteral("*.sgx"), QStringLiteral("*.cue")};

// Far more than any cue sheet holds: a bigger file of that name is no sheet to read whole.
constexpr qint64 maxCueSheetSize = 64 * 1024;

// The newest image the iterator finds; of two as new, the first by name, so that a tie always
// gives the same.
QString newestOf(QDirIterator &images)
{
    QString best;
    QDateTime bestTime;
    while (images.hasNext()) {
        const QFileInfo image = images.nextFileInfo();
        const std::optional<QDateTime> time = imageBuiltAt(image);
        if (!time)
            continue;
        if (best.isEmpty() || *time > bestTime || (*time == bestTime && image.filePath() < best)) {
            best = image.filePath();
            bestTime = *time;
        }
    }
    return best;
}
} // namespace

std::optional<Project> findProject(const QString &folder)
{
    static const QString makefiles[] = {QStringLiteral("GNUmakefile"), QStringLiteral("makefile"),
                                        QStringLiteral("Makefile")};
    QDir dir(QDir::cleanPath(QDir(folder).absolutePath()));
    while (true) {
        for (const QString &makefile : makefiles) {
            if (QFileInfo(dir.filePath(makefile)).isFile())
                return Project{dir.path(), makefile};
        }
        if (!dir.cdUp())
            return std::nullopt;
    }
}

QString newestImageIn(const QString &folder)
{
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    QDirIterator here(folder, imagePatterns, files);
    QString image = newestOf(here);
    if (image.isEmpty()) {
        // The folder holds none itself, so all these are its subfolders'.
        QDirIterator below(folder, imagePatterns, files, QDirIterator::Subdirectories);
        image = newestOf(below);
    }
    return image.isEmpty() ? QString() : QDir::cleanPath(image);
}

QString imageToRun(const QString &sourceFile)
{
    const QString own = RomImageName(sourceFile);
    if (QFileInfo(own).isFile())
        return own;
    const QString sourceFolder = QFileInfo(sourceFile).absolutePath();
    const std::optional<Project> project = findProject(sourceFolder);
    const QString image = newestImageIn(project ? project->folder : sourceFolder);
    return image.isEmpty() ? own : image;
}

std::optional<QDateTime> imageBuiltAt(const QFileInfo &image)
{
    if (!image.isFile())
        return std::nullopt;
    if (image.suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) != 0)
        return image.lastModified();
    QFile sheet(image.filePath());
    if (!sheet.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList tracks = cueSheetFiles(sheet.read(maxCueSheetSize));
    if (tracks.isEmpty())
        return std::nullopt;
    QDateTime newest = image.lastModified();
    for (const QString &track : tracks) {
        const QFileInfo trackFile(image.dir().filePath(track));
        if (!trackFile.isFile())
            return std::nullopt;
        newest = std::max(newest, trackFile.lastModified());
    }
    return newest;
}
