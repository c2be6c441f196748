/*
 * Shows Find in files results as a two-level tree over a SearchResultsModel, with a row per file
 * and its matches as child rows. add appends files to the model, expands only the newly added file
 * rows and keeps a running match count, and clear resets both. next and previous go through step,
 * which wraps around the files, moves the current index and calls activate. The view's activated
 * signal reaches the same activate, so keyboard, mouse and stepping all end in one matchActivated
 * with the match's path, line and column.
 */
#include "workspace/searchresultsview.h"

#include "workspace/matchhighlight.h"
#include "workspace/searchresultsmodel.h"

#include <QFontDatabase>

SearchResultsView::SearchResultsView(QWidget *parent)
    : QTreeView(parent), m_model(new SearchResultsModel(this))
{
    setObjectName(QStringLiteral("FindResults"));
    setAccessibleName(QStringLiteral("Find in files results"));
    setModel(m_model);
    // The delegate has the view as its parent, so it is deleted with the view.
    setItemDelegate(new MatchHighlight(this));
    setHeaderHidden(true);
    // Result rows are read-only; activating them only emits matchActivated.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true); // a hundred thousand rows stay quick to scroll
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Return and double-click reach activate by this signal; stepping calls activate directly.
    connect(this, &QTreeView::activated, this, &SearchResultsView::activate);
}

void SearchResultsView::clear(const QString &folder)
{
    m_model->clear(folder);
    // The count is held here rather than summed from the model, so matchCount is immediate and
    // step can give up at once.
    m_matchCount = 0;
}

void SearchResultsView::add(const QList<FileMatches> &files)
{
    // Only rows past the old count are expanded, so file rows the user collapsed from earlier
    // batches stay collapsed.
    const int first = m_model->rowCount();
    m_model->add(files);
    for (int row = first; row < m_model->rowCount(); ++row)
        setExpanded(m_model->index(row, 0), true);
    // The count is taken from the batch passed in, not re-read from the model.
    for (const FileMatches &file : files)
        m_matchCount += file.matches.size();
}

QStringList SearchResultsView::files() const
{
    QStringList paths;
    for (const FileMatches &file : m_model->files())
        paths << file.path;
    return paths;
}

bool SearchResultsView::next()
{
    return step(true);
}

bool SearchResultsView::previous()
{
    return step(false);
}

// Results are two levels deep: a file's matches, then the next file's.
bool SearchResultsView::step(bool forward)
{
    const int fileCount = m_model->rowCount();
    // With no match at all the search loop below would never end, so this must come before it.
    if (m_matchCount == 0)
        return false;
    const QModelIndex current = currentIndex();
    int file = 0;
    // With nothing current, going forward: match -1 becomes 0, the first match of file 0. Going
    // backward: match 0 becomes -1, so the loop wraps to the last file's last match.
    int match = forward ? -1 : 0; // before the first match, or at it, when nothing is current
    if (current.isValid()) {
        const bool onMatch = current.parent().isValid();
        file = onMatch ? current.parent().row() : current.row();
        // On a file row, forward starts at its first match, and backward goes to the preceding
        // file's last match.
        match = onMatch ? current.row() : (forward ? -1 : 0);
    }
    match += forward ? 1 : -1;
    // Files with no matches have zero child rows and are passed over. Backward adds fileCount - 1
    // to avoid a negative modulo: with 3 files, file 0 goes to (0 + 2) % 3 = 2.
    while (match < 0 || match >= m_model->rowCount(m_model->index(file, 0))) {
        file = (file + (forward ? 1 : fileCount - 1)) % fileCount;
        match = forward ? 0 : m_model->rowCount(m_model->index(file, 0)) - 1;
    }
    const QModelIndex target = m_model->index(match, 0, m_model->index(file, 0));
    // The index is made current and scrolled into view before activate emits the signal.
    setCurrentIndex(target);
    scrollTo(target);
    activate(target);
    return true;
}

void SearchResultsView::activate(const QModelIndex &index)
{
    // Only a match row (one with a parent) carries the path, line and column roles read below.
    if (!index.parent().isValid()) // a file's row leads nowhere by itself
        return;
    emit matchActivated(index.data(SearchResultsModel::PathRole).toString(),
                        index.data(SearchResultsModel::LineRole).toInt(),
                        index.data(SearchResultsModel::ColumnRole).toInt());
}
