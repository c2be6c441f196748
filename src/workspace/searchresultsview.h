#pragma once

#include "core/treesearch.h"

#include <QTreeView>

class SearchResultsModel;

// The results of Find in files as they come: a row per file with its count of matches, and
// under it a row per match, `file:line: text` with the match marked. Activating a match (Return,
// a double-click, or stepping with next/previous) emits matchActivated.
class SearchResultsView : public QTreeView
{
    Q_OBJECT

public:
    explicit SearchResultsView(QWidget *parent = nullptr);

    // Empties the view for a new search; file names are shown relative to the folder.
    void clear(const QString &folder);
    void add(const QList<FileMatches> &files);

    // The files with matches, in the order they came.
    QStringList files() const;
    qsizetype matchCount() const { return m_matchCount; }

    // Step to the following or preceding match, wrapping around, and activate it; false when
    // there is none.
    bool next();
    bool previous();

signals:
    // The match's file (absolute), its 1-based line and column.
    void matchActivated(const QString &path, int line, int column);

private:
    bool step(bool forward);
    void activate(const QModelIndex &index);

    SearchResultsModel *m_model;
    qsizetype m_matchCount = 0;
};
