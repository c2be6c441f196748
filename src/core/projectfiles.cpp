#include "core/projectfiles.h"

#include "core/cuesheet.h"
#include "core/filenames.h"
#include "core/sourcelanguage.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {
const QStringList imagePatterns{QStringLiteral("*.pce"), QStringLiteral("*.sgx"), QStringLiteral("*.cue")};

// Far more than any cue sheet holds: a bigger file of that name is no sheet to read whole.
constexpr qint64 maxCueSheetSize = 64 * 1024;

// How far the search for a project's images looks below its folder: deeper than the build
// folders of any real project, and few enough entries that a Makefile in the home folder does
// not walk the whole home folder at each run command.
constexpr int maxSearchDepth = 8;
constexpr int maxSearchEntries = 20000;

// The newest of the images; of two as new, the first by name, so that a tie always gives the same.
QString newestOf(const QFileInfoList &images)
{
    QString best;
    QDateTime bestTime;
    for (const QFileInfo &image : images) {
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

// Each file in a folder and the folders below it, with its depth, breadth first: hidden folders
// (version control, editors' caches) and links to folders are passed over, and the walk stops at
// a depth and a number of entries.
void walkBelow(const QString &folder, const std::function<void(const QFileInfo &file, int depth)> &visit)
{
    QList<std::pair<QString, int>> pending{{folder, 0}};
    int entries = 0;
    for (qsizetype next = 0; next < pending.size(); ++next) {
        const auto [path, depth] = pending.at(next);
        QDirIterator items(path, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        while (items.hasNext()) {
            if (++entries > maxSearchEntries)
                return;
            const QFileInfo item = items.nextFileInfo();
            if (item.isDir()) {
                if (depth + 1 < maxSearchDepth && !item.isSymLink() && !item.fileName().startsWith(u'.'))
                    pending.append({item.filePath(), depth + 1});
            } else {
                visit(item, depth);
            }
        }
    }
}

// The images in the folders below a folder.
QFileInfoList imagesBelow(const QString &folder)
{
    QFileInfoList images;
    walkBelow(folder, [&](const QFileInfo &file, int depth) {
        if (depth > 0 && QDir::match(imagePatterns, file.fileName()))
            images << file;
    });
    return images;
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
    QString image = newestOf(QDir(folder).entryInfoList(imagePatterns, QDir::Files | QDir::Hidden));
    // The folder holds none itself, so all these are its subfolders'.
    if (image.isEmpty())
        image = newestOf(imagesBelow(folder));
    return image.isEmpty() ? QString() : QDir::cleanPath(image);
}

QString imageToRun(const QString &sourceFile)
{
    const QString own = RomImageName(sourceFile);
    if (QFileInfo(own).isFile())
        return own;
    // Only a make project builds images of other names; in a folder of loose programs, another
    // name is another program's. Its own name may still be a SuperGrafx or CD image.
    const QFileInfo source(sourceFile);
    const std::optional<Project> project = findProject(source.absolutePath());
    QString image;
    if (project) {
        image = newestImageIn(project->folder);
    } else {
        QFileInfoList ownImages;
        for (const QString &pattern : imagePatterns)
            ownImages << QFileInfo(source.dir().filePath(source.completeBaseName() + pattern.mid(1)));
        image = newestOf(ownImages);
    }
    return image.isEmpty() ? own : QDir::cleanPath(image);
}

namespace {
// The tracks a cue sheet names, relative to its folder as written; none when it cannot be read.
QStringList tracksOf(const QFileInfo &sheet)
{
    QFile file(sheet.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return cueSheetFiles(file.read(maxCueSheetSize));
}

bool isCueSheet(const QFileInfo &image)
{
    return image.suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0;
}
} // namespace

std::optional<QDateTime> imageBuiltAt(const QFileInfo &image)
{
    if (!image.isFile())
        return std::nullopt;
    if (!isCueSheet(image))
        return image.lastModified();
    const QStringList tracks = tracksOf(image);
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

bool isBuildCurrent(const QString &image, const QString &symbolFile, const QString &source)
{
    const QDateTime written = QFileInfo(source).lastModified();
    const std::optional<QDateTime> built = imageBuiltAt(QFileInfo(image));
    const QFileInfo symbols(symbolFile);
    return built && *built >= written && symbols.exists() && symbols.lastModified() >= written;
}

QStringList filesOfImage(const QString &image)
{
    const QFileInfo info(image);
    QStringList files{info.absoluteFilePath()};
    if (isCueSheet(info)) {
        for (const QString &track : tracksOf(info))
            files << QDir::cleanPath(info.absoluteDir().filePath(track));
    }
    return files;
}

QStringList sourcesOfImage(const QString &image)
{
    const QString folder = QFileInfo(image).absolutePath();
    const std::optional<Project> project = findProject(folder);
    QStringList sources;
    walkBelow(project ? project->folder : folder, [&](const QFileInfo &file, int) {
        if (languageOfFile(file.fileName()) != SourceLanguage::None)
            sources << file.filePath();
    });
    return sources;
}

bool isSuperGrafxImage(const QString &image)
{
    return QFileInfo(image).suffix().compare(QLatin1String("sgx"), Qt::CaseInsensitive) == 0;
}
