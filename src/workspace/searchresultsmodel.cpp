/*
 * A two-level tree model over FileMatches lists that add appends in batches; clear resets it and
 * sets the folder that display names are made relative to. Each index's internal id tells its
 * level and its file, so parent() and data() need no pointers. data builds the row text on request
 * and gives MatchHighlight the match's offset and length within that text.
 */
#include "workspace/searchresultsmodel.h"

#include "workspace/matchhighlight.h"

#include <QDir>

// A file's row has the internal id 0; a match's row the number of its file's row plus one.

void SearchResultsModel::clear(const QString &folder)
{
    // The reset makes views drop every index before the lists they point into are emptied.
    beginResetModel();
    m_folder = folder;
    m_files.clear();
    m_names.clear();
    endResetModel();
}

void SearchResultsModel::add(const QList<FileMatches> &files)
{
    if (files.isEmpty())
        return;
    const QDir folder(m_folder);
    // Rows go at the end: with 5 files already and 3 new, rows 5 to 7 are announced.
    beginInsertRows(QModelIndex(), int(m_files.size()), int(m_files.size() + files.size() - 1));
    for (const FileMatches &file : files) {
        m_files.append(file);
        // Names are made once per file, relative to the folder set by the last clear.
        m_names.append(QDir::toNativeSeparators(folder.relativeFilePath(file.path)));
    }
    endInsertRows();
}

QModelIndex SearchResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    // A match at row 4 under file row 2 gets the id 3.
    return createIndex(row, column, parent.isValid() ? quintptr(parent.row() + 1) : quintptr(0));
}

QModelIndex SearchResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return QModelIndex();
    // The id 3 gives file row 2; file rows always sit in column 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_files.size());
    if (parent.internalId() == 0)
        return int(m_files.at(parent.row()).matches.size());
    return 0;
}

int SearchResultsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool isFile = index.internalId() == 0;
    const int fileRow = isFile ? index.row() : int(index.internalId() - 1);
    const FileMatches &file = m_files.at(fileRow);
    const QString &name = m_names.at(fileRow);
    if (role == PathRole)
        return file.path;
    if (isFile)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("%1 (%2)").arg(name).arg(file.matches.size())) : QVariant();
    const LineMatch &match = file.matches.at(index.row());
    // The prefix moves the start past "name:line: ": for "a.c:17: " it is 3 + 3 + 2 = 8, so a
    // match starting at 5 in the line text is highlighted from 13.
    const auto prefixLength = [&] { return int(name.size()) + 3 + int(QString::number(match.line).size()); }; // "name:line: "
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1:%2: %3").arg(name).arg(match.line).arg(match.text);
    case LineRole:
        return match.line;
    case ColumnRole:
        return match.column;
    case MatchHighlight::MatchStartRole:
        return prefixLength() + match.start;
    case MatchHighlight::MatchLengthRole:
        return std::max(match.length, 1); // an empty match (a regular expression's ^) still shows where it is
    default:
        return QVariant();
    }
}
