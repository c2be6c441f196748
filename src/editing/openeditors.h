#pragma once

#include <QList>
#include <QString>

class QMdiArea;
class TFormEdit;

// Whether two names lead to the same file: the same name, or the same file once links, "."
// and ".." are resolved.
bool sameFile(const QString &a, const QString &b);

// The editor window of the area that holds the file, or none. An untitled window holds no file.
TFormEdit *openEditorOf(const QMdiArea *area, const QString &fileName);

// The editor windows of the area whose documents have real changes and whose files lie in the
// folder or below it, in window order. Untitled windows hold no file and belong to no folder.
QList<TFormEdit *> changedEditorsIn(const QMdiArea *area, const QString &folder);
