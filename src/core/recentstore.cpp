/*
 * Keeps the recent state as one JSON object with the keys files, projects, lastFileOfProject and
 * lastSession. load reads the whole file up to maxFileBytes, and an Exception while reading gives
 * an empty state. Every list is cut to its bound, and empty or repeated names are dropped. save
 * applies the same bounds before writing, so a saved state loads back unchanged, and it creates
 * the file's folder first. withRecent is the list update a caller makes before saving.
 */
#include "core/recentstore.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/statefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Keeps the non-empty strings of a JSON array in order, each once, up to `most`; other entries, or
// a value that is not an array, are skipped. E.g. ["a", 3, "", "a", "b"] with most 2 gives a, b.
QStringList names(const QJsonValue &value, int most)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isString() && !entry.toString().isEmpty() && !list.contains(entry.toString()) && list.size() < most)
            list << entry.toString();
    }
    return list;
}
} // namespace

// An item already in the list moves to the front instead of appearing twice: [a, b, c] with c and
// most 2 gives [c, a].
QStringList withRecent(QStringList list, const QString &item, int most)
{
    list.removeAll(item);
    list.prepend(item);
    if (list.size() > most)
        list.resize(most);
    return list;
}

QString RecentStore::defaultFileName()
{
    return stateFolder() + QStringLiteral("/recent.json");
}

RecentState RecentStore::load() const
{
    QJsonObject all;
    try {
        // Text that is not a JSON object reads as an empty object, and so as empty lists.
        all = QJsonDocument::fromJson(readWholeFile(m_fileName, maxFileBytes)).object();
    } catch (const Exception &) {
        return {};
    }
    RecentState state;
    state.files = names(all.value(QLatin1String("files")), maxFiles);
    state.projects = names(all.value(QLatin1String("projects")), maxProjects);
    const QJsonObject lastFiles = all.value(QLatin1String("lastFileOfProject")).toObject();
    // Only projects still in the kept list get their last file, so an entry for a project cut from
    // the list is dropped.
    for (const QString &project : std::as_const(state.projects)) {
        const QString file = lastFiles.value(project).toString();
        if (!file.isEmpty())
            state.lastFileOfProject.insert(project, file);
    }
    for (const QJsonValue &entry : all.value(QLatin1String("lastSession")).toArray()) {
        const QJsonObject window = entry.toObject();
        const QString file = window.value(QLatin1String("file")).toString();
        if (!file.isEmpty() && state.lastSession.size() < maxSessionWindows)
            state.lastSession.append({file, qMax(1, window.value(QLatin1String("line")).toInt(1))});
    }
    return state;
}

void RecentStore::save(const RecentState &state) const
{
    QJsonObject lastFiles;
    // The same project bound as load, so no last file is written for a project that load would
    // drop.
    for (const QString &project : state.projects.mid(0, maxProjects)) {
        if (state.lastFileOfProject.contains(project))
            lastFiles.insert(project, state.lastFileOfProject.value(project));
    }
    QJsonArray session;
    for (const SessionWindow &window : state.lastSession.mid(0, maxSessionWindows))
        session.append(QJsonObject{{"file", window.fileName}, {"line", window.line}});
    const QJsonObject all{{"files", QJsonArray::fromStringList(state.files.mid(0, maxFiles))},
                          {"projects", QJsonArray::fromStringList(state.projects.mid(0, maxProjects))},
                          {"lastFileOfProject", lastFiles},
                          {"lastSession", session}};
    // The folder may not exist yet on the first save.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    writeWholeFile(m_fileName, QJsonDocument(all).toJson());
}
