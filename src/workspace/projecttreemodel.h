#pragma once

#include "core/projectentries.h"

#include <QHash>
#include <QSortFilterProxyModel>

class QFileSystemModel;

// The files of one project folder as the Project dock lists them: read from the disk lazily and
// off the GUI thread by a QFileSystemModel, which also follows the disk's changes; here the
// order (folders, sources, others, build outputs), hidden names left out, build outputs dimmed,
// open files in bold and modified ones marked, also in the text a screen reader says.
class ProjectTreeModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The open files by their absolute, clean paths: whether each has real changes.
    using Marks = QHash<QString, bool>;

    explicit ProjectTreeModel(QObject *parent = nullptr);

    // Starts reading and watching the folder; its index, for the view's root.
    QModelIndex setFolder(const QString &folder);
    QString folder() const { return m_folder; }
    QString filePath(const QModelIndex &index) const;
    bool isFolder(const QModelIndex &index) const;
    // The open files now; the rows whose marks changed are told to their views.
    void setMarks(const Marks &marks);

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void markChanged(const QString &path);

    QFileSystemModel *m_files;
    QString m_folder;
    Marks m_marks;
    ProjectEntryOrder m_order;
};
