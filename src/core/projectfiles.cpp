#include "core/projectfiles.h"

#include "core/filenames.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
const QStringList imagePatterns{QStringLiteral("*.pce"), QStringLiteral("*.sgx"), QStringLiteral("*.cue")};

// The newer of two images; of two as old, the first by name, so that a tie always gives the same.
bool isNewer(const QFileInfo &candidate, const QFileInfo &best)
{
    const QDateTime candidateTime = candidate.lastModified();
    const QDateTime bestTime = best.lastModified();
    return candidateTime != bestTime ? candidateTime > bestTime : candidate.filePath() < best.filePath();
}

QString newestOf(QDirIterator &images)
{
    QFileInfo best;
    while (images.hasNext()) {
        const QFileInfo image = images.nextFileInfo();
        if (best.filePath().isEmpty() || isNewer(image, best))
            best = image;
    }
    return best.filePath();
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
