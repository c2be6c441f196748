#pragma once

#include "core/treesearch.h"

#include <QAbstractItemModel>
#include <QStringList>

// The results of Find in files as a two-level tree: a row per file, under it a row per match.
// It keeps the matches as the search gave them and makes each row's text only when a view asks
// for it: a hundred thousand matches cost no more than their own memory.
class SearchResultsModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1, LineRole, ColumnRole };

    using QAbstractItemModel::QAbstractItemModel;

    // Empties it for a new search; file names are shown relative to the folder.
    void clear(const QString &folder);
    void add(const QList<FileMatches> &files);

    const QList<FileMatches> &files() const { return m_files; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_folder;
    QList<FileMatches> m_files;
    QStringList m_names; // each file as shown
};
