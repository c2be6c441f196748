/*
 * Keeps the local file paths among dragged URLs and skips the others; data without URLs gives an
 * empty list.
 */
#include "platform/droppedfiles.h"

#include <QMimeData>
#include <QUrl>

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}
