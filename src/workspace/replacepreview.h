#pragma once

#include "workspace/replaceinfiles.h"

#include <QDialog>
#include <QHash>
#include <QSet>

class QTreeWidget;

// The changes Replace in files would make, a line each under its file, every one ticked: the
// user unticks what to leave alone (a file's box unticks its lines), then replaces.
class ReplacePreview final : public QDialog
{
    Q_OBJECT

public:
    ReplacePreview(const ReplacePlan &plan, const QString &folder, QWidget *parent = nullptr);

    // The lines still ticked, by file.
    QHash<QString, QSet<int>> keptLines() const;

private:
    QTreeWidget *m_changes;
};
