/*
 * Keeps each project's watch expressions and data breakpoints in one JSON object keyed by project.
 * Every load and every save reads that object whole from the file, and nothing is cached between
 * calls. A load picks out one project's entry and filters it. A save replaces that project's
 * entry, drops the projects used longest ago to stay under maxProjects, and writes the whole
 * object back.
 */
#include "core/watchmemory.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/statefolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonObject readAll(const QString &fileName)
{
    // A read that throws an Exception gives an empty object, and so does text that does not parse
    // as a JSON object, so every project then loads with no watches.
    try {
        return QJsonDocument::fromJson(readWholeFile(fileName, WatchMemory::maxFileBytes)).object();
    } catch (const Exception &) {
        return {};
    }
}

QString bounded(const QString &expression)
{
    return expression.left(WatchMemory::maxExpressionLength);
}
} // namespace

QString WatchMemory::defaultFileName()
{
    return stateFolder() + QStringLiteral("/watches.json");
}

ProjectWatches WatchMemory::load(const QString &project) const
{
    const QJsonObject entry = readAll(m_fileName).value(project).toObject();
    ProjectWatches watches;
    for (const QJsonValue &value : entry.value(QLatin1String("watches")).toArray()) {
        if (value.isString() && watches.expressions.size() < maxExpressions)
            watches.expressions << bounded(value.toString());
    }
    for (const QJsonValue &value : entry.value(QLatin1String("dataBreakpoints")).toArray()) {
        const QJsonObject object = value.toObject();
        const DataWatch watch{bounded(object.value(QLatin1String("expression")).toString()),
                              object.value(QLatin1String("read")).toBool(),
                              object.value(QLatin1String("write")).toBool(),
                              object.value(QLatin1String("enabled")).toBool(true)};
        // A breakpoint with no expression, or that stops on neither read nor write, is dropped; an
        // entry without "enabled" counts as enabled.
        if (!watch.expression.isEmpty() && (watch.read || watch.write) && watches.dataBreakpoints.size() < maxExpressions)
            watches.dataBreakpoints << watch;
    }
    return watches;
}

void WatchMemory::save(const QString &project, const ProjectWatches &watches) const
{
    QJsonObject all = readAll(m_fileName);
    // Removing the project first keeps it from being evicted or counted, and the loop stops at
    // maxProjects - 1 entries, leaving room for its insert.
    all.remove(project);
    // The projects used longest ago make room.
    while (all.size() >= maxProjects) {
        auto oldest = all.begin();
        for (auto it = all.begin(); it != all.end(); ++it) {
            // ISO UTC stamps with milliseconds sort by time as plain strings; an entry with no
            // "used" compares as the empty string and is evicted first.
            if (it.value().toObject().value(QLatin1String("used")).toString()
                < oldest.value().toObject().value(QLatin1String("used")).toString())
                oldest = it;
        }
        all.erase(oldest);
    }
    // A project with no watches and no breakpoints is not written back, so its entry leaves the
    // file.
    if (!watches.expressions.isEmpty() || !watches.dataBreakpoints.isEmpty()) {
        QJsonArray expressions;
        for (const QString &expression : watches.expressions.mid(0, maxExpressions))
            expressions.append(bounded(expression));
        QJsonArray data;
        for (const DataWatch &watch : watches.dataBreakpoints.mid(0, maxExpressions))
            data.append(QJsonObject{{"expression", bounded(watch.expression)},
                                    {"read", watch.read},
                                    {"write", watch.write},
                                    {"enabled", watch.enabled}});
        all.insert(project, QJsonObject{{"used", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                        {"watches", expressions},
                                        {"dataBreakpoints", data}});
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    writeWholeFile(m_fileName, QJsonDocument(all).toJson());
}
