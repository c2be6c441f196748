/*
 * Builds a dialog from a ReplacePlan: a summary label, an optional label naming files skipped
 * because they changed, and a checkable tree with a top-level item per file and a child per line.
 * Each child carries its file's path and its line number in private roles. keptLines reads back
 * only the ticked children, giving per-file line sets that the caller can turn into the keeps test
 * applyReplace takes.
 */
#include "workspace/replacepreview.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Roles above Qt::UserRole cannot clash with Qt's own; LineRole follows as UserRole + 2.
enum Role { PathRole = Qt::UserRole + 1, LineRole };
} // namespace

ReplacePreview::ReplacePreview(const ReplacePlan &plan, const QString &folder, QWidget *parent)
    : QDialog(parent), m_changes(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("ReplacePreview"));
    setWindowTitle(QStringLiteral("Replace in files"));
    auto *layout = new QVBoxLayout(this);
    // Lines, not matches, are counted: a line with three matches is one row and counts once.
    qsizetype lineCount = 0;
    for (const FileReplacement &file : plan.files)
        lineCount += file.lines.size();
    layout->addWidget(new QLabel(QStringLiteral("Replace with \"%1\": %2 lines in %3 files. Untick what to leave as it is.")
                                     .arg(plan.replacement)
                                     .arg(lineCount)
                                     .arg(plan.files.size()),
                                 this));
    if (!plan.changedOnDisk.isEmpty()) {
        auto *skipped = new QLabel(QStringLiteral("Left alone, changed since the search: %1")
                                       .arg(plan.changedOnDisk.join(QStringLiteral(", "))),
                                   this);
        skipped->setWordWrap(true);
        layout->addWidget(skipped);
    }
    m_changes->setObjectName(QStringLiteral("Changes"));
    m_changes->setAccessibleName(QStringLiteral("Changes"));
    m_changes->setHeaderLabels({QStringLiteral("Line"), QStringLiteral("Now"), QStringLiteral("After")});
    m_changes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QDir base(folder);
    for (const FileReplacement &file : plan.files) {
        // Paths are shown relative to the folder; a file outside it shows with a leading "..".
        auto *fileItem = new QTreeWidgetItem(m_changes, {QDir::toNativeSeparators(base.relativeFilePath(file.path))});
        // Auto tristate ties the file's box to its lines: it shows partial when some are unticked,
        // and ticking or unticking it sets them all.
        fileItem->setFlags(fileItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        fileItem->setCheckState(0, Qt::Checked);
        // The file row spans all three columns, so a long path is not cut to the width of the Line
        // column.
        fileItem->setFirstColumnSpanned(true);
        for (const ReplacedLine &line : file.lines) {
            auto *item = new QTreeWidgetItem(fileItem, {QString::number(line.line), line.before, line.after});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            // Each line item carries its own path, so keptLines never has to read the file item.
            item->setData(0, PathRole, file.path);
            item->setData(0, LineRole, line.line);
        }
    }
    m_changes->expandAll();
    m_changes->resizeColumnToContents(0);
    layout->addWidget(m_changes);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *replace = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("ReplaceButton"));
    // Enter replaces.
    replace->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 420);
}

QHash<QString, QSet<int>> ReplacePreview::keptLines() const
{
    QHash<QString, QSet<int>> kept;
    for (int i = 0; i < m_changes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *fileItem = m_changes->topLevelItem(i);
        for (int j = 0; j < fileItem->childCount(); ++j) {
            const QTreeWidgetItem *item = fileItem->child(j);
            if (item->checkState(0) == Qt::Checked)
                kept[item->data(0, PathRole).toString()].insert(item->data(0, LineRole).toInt());
        }
    }
    return kept;
}
