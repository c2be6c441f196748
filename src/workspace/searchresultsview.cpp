#include "workspace/searchresultsview.h"

#include "workspace/matchhighlight.h"

#include <QDir>
#include <QFontDatabase>
#include <QStandardItemModel>

namespace {
enum Role { PathRole = Qt::UserRole + 1, LineRole, ColumnRole };
} // namespace

SearchResultsView::SearchResultsView(QWidget *parent)
    : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("FindResults"));
    setAccessibleName(QStringLiteral("Find in files results"));
    setModel(m_model);
    setItemDelegate(new MatchHighlight(this));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true); // a hundred thousand rows stay quick to scroll
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(this, &QTreeView::activated, this, &SearchResultsView::activate);
}

void SearchResultsView::clear(const QString &folder)
{
    m_model->clear();
    m_folder = folder;
    m_files.clear();
    m_matchCount = 0;
}

void SearchResultsView::add(const QList<FileMatches> &files)
{
    const QDir folder(m_folder);
    for (const FileMatches &file : files) {
        const QString name = QDir::toNativeSeparators(folder.relativeFilePath(file.path));
        auto *fileRow = new QStandardItem(QStringLiteral("%1 (%2)").arg(name).arg(file.matches.size()));
        fileRow->setData(file.path, PathRole);
        QList<QStandardItem *> matchRows;
        matchRows.reserve(file.matches.size());
        for (const LineMatch &match : file.matches) {
            const QString prefix = QStringLiteral("%1:%2: ").arg(name).arg(match.line);
            auto *row = new QStandardItem(prefix + match.text);
            row->setData(file.path, PathRole);
            row->setData(match.line, LineRole);
            row->setData(match.column, ColumnRole);
            row->setData(int(prefix.size()) + match.start, MatchHighlight::MatchStartRole);
            // An empty match (a regular expression's ^) still shows where it is.
            row->setData(std::max(match.length, 1), MatchHighlight::MatchLengthRole);
            matchRows.append(row);
        }
        fileRow->appendRows(matchRows);
        m_model->appendRow(fileRow);
        setExpanded(fileRow->index(), true);
        m_files.append(file.path);
        m_matchCount += file.matches.size();
    }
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
    if (m_matchCount == 0)
        return false;
    const QModelIndex current = currentIndex();
    int file = 0;
    int match = forward ? -1 : 0; // before the first match, or at it, when nothing is current
    if (current.isValid()) {
        const bool onMatch = current.parent().isValid();
        file = onMatch ? current.parent().row() : current.row();
        match = onMatch ? current.row() : (forward ? -1 : 0);
    }
    match += forward ? 1 : -1;
    while (match < 0 || match >= m_model->item(file)->rowCount()) {
        file = (file + (forward ? 1 : fileCount - 1)) % fileCount;
        match = forward ? 0 : m_model->item(file)->rowCount() - 1;
    }
    const QModelIndex target = m_model->index(match, 0, m_model->index(file, 0));
    setCurrentIndex(target);
    scrollTo(target);
    activate(target);
    return true;
}

void SearchResultsView::activate(const QModelIndex &index)
{
    if (!index.parent().isValid()) // a file's row leads nowhere by itself
        return;
    emit matchActivated(index.data(PathRole).toString(), index.data(LineRole).toInt(), index.data(ColumnRole).toInt());
}
