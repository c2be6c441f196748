/*
 * A sort and filter proxy over a QFileSystemModel that shows one project folder. setFolder points
 * the source model at the folder and returns the proxy index a view uses as its root.
 * filterAcceptsRow drops the names projectEntryKind calls Hidden, but only under the folder, and
 * lessThan hands ordering to ProjectEntryOrder. data rewrites column 0's text, font, colour and
 * accessible text from the marks hash. setMarks swaps that hash and sends dataChanged only for the
 * paths whose mark appeared, vanished or flipped.
 */
#include "workspace/projecttreemodel.h"

#include "core/pathnames.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <utility>

ProjectTreeModel::ProjectTreeModel(QObject *parent) : QSortFilterProxyModel(parent), m_files(new QFileSystemModel(this))
{
    // Hidden names are left out here, below the project's folder only: a project may lie inside a
    // hidden folder, which must stay reachable.
    m_files->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The source model is parented to this proxy, so it lives exactly as long as the proxy does.
    setSourceModel(m_files);
    // The file system model fills folders in lazily, so dynamic sorting and filtering are needed
    // to place each row as it arrives.
    setDynamicSortFilter(true);
    sort(0);
}

QModelIndex ProjectTreeModel::setFolder(const QString &folder)
{
    // The folder is cleaned so it compares equal to the clean paths that isInsideFolder and the
    // marks keys are checked against; for example "/p/src/" becomes "/p/src".
    m_folder = QDir::cleanPath(folder);
    m_files->setRootPath(m_folder);
    // The filter depends on m_folder, so rows accepted under the previous folder have to be judged
    // again.
    invalidateFilter();
    return mapFromSource(m_files->index(m_folder));
}

QString ProjectTreeModel::filePath(const QModelIndex &index) const
{
    return m_files->filePath(mapToSource(index));
}

bool ProjectTreeModel::isFolder(const QModelIndex &index) const
{
    return m_files->isDir(mapToSource(index));
}

void ProjectTreeModel::setMarks(const Marks &marks)
{
    // Swapping out the old hash lets both directions be compared. With before {a:false, b:true}
    // and after {b:false, c:false}, the first loop reports a (gone) and b (flipped), the second
    // reports c (new), and an unchanged entry reports nothing.
    const Marks before = std::exchange(m_marks, marks);
    for (auto mark = before.cbegin(); mark != before.cend(); ++mark) {
        if (!m_marks.contains(mark.key()) || m_marks.value(mark.key()) != mark.value())
            markChanged(mark.key());
    }
    for (auto mark = m_marks.cbegin(); mark != m_marks.cend(); ++mark) {
        if (!before.contains(mark.key()))
            markChanged(mark.key());
    }
}

void ProjectTreeModel::markChanged(const QString &path)
{
    // Files of the project alone: the index of a path elsewhere would add its folders to the model.
    if (m_folder.isEmpty() || !isInsideFolder(m_folder, path))
        return;
    // The index is invalid for a row that is not loaded yet or is filtered out; nothing is emitted
    // then, since data() reads the marks when the row is asked for.
    const QModelIndex index = mapFromSource(m_files->index(path));
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::FontRole, Qt::AccessibleTextRole});
}

QVariant ProjectTreeModel::data(const QModelIndex &index, int role) const
{
    // Other columns, and roles this model does not change, pass through untouched.
    if (index.column() != 0 || (role != Qt::DisplayRole && role != Qt::FontRole && role != Qt::ForegroundRole
                                && role != Qt::AccessibleTextRole))
        return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QString name = m_files->fileName(source);
    // The lookup uses the source's file path, so a mark only takes effect if its key is spelled
    // exactly as that path.
    const auto mark = m_marks.constFind(m_files->filePath(source));
    const bool open = mark != m_marks.cend();
    const bool modified = open && *mark;
    const bool output = projectEntryKind(name, m_files->isDir(source)) == ProjectEntryKind::BuildOutput;
    switch (role) {
    case Qt::DisplayRole:
        return modified ? name + QStringLiteral(" \u2022") : name;
    case Qt::FontRole: {
        if (!open)
            return QSortFilterProxyModel::data(index, role);
        // The view's own font is the starting point, so only the weight and slant change: open
        // files are bold, modified ones bold and italic.
        QFont font = QSortFilterProxyModel::data(index, role).value<QFont>();
        font.setBold(true);
        font.setItalic(modified);
        return font;
    }
    case Qt::ForegroundRole:
        // Dimmed, yet readable: the colour of a field's hint text.
        if (output)
            return QGuiApplication::palette().brush(QPalette::PlaceholderText);
        return QSortFilterProxyModel::data(index, role);
    // Only AccessibleTextRole reaches here after the role check at the top; a modified open file
    // "main.c" reads "main.c, open, modified".
    default: { // Qt::AccessibleTextRole
        QStringList words{name};
        if (output)
            words << QStringLiteral("build output");
        if (open)
            words << QStringLiteral("open");
        if (modified)
            words << QStringLiteral("modified");
        return words.join(QStringLiteral(", "));
    }
    }
}

bool ProjectTreeModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Rows whose parent is not inside the folder are kept, as is everything while no folder is
    // set; the folder's own ancestors stay listed even if their names count as hidden.
    if (m_folder.isEmpty() || !isInsideFolder(m_folder, m_files->filePath(sourceParent)))
        return true;
    const QModelIndex entry = m_files->index(sourceRow, 0, sourceParent);
    return projectEntryKind(m_files->fileName(entry), m_files->isDir(entry)) != ProjectEntryKind::Hidden;
}

bool ProjectTreeModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Sorting uses only the name and whether the entry is a folder, never the source model's size
    // or date columns.
    return m_order.lessThan(m_files->fileName(left), m_files->isDir(left), m_files->fileName(right),
                            m_files->isDir(right));
}
