#pragma once

#include <QStringList>

class QMimeData;

// The local files named by dragged data (a file manager's selection).
QStringList localFiles(const QMimeData *data);
