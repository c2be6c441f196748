#include "core/cuesheet.h"

#include <QList>

#include <algorithm>
#include <cctype>

namespace {
bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

QStringList cueSheetFiles(const QByteArray &sheet)
{
    QStringList files;
    for (const QByteArray &rawLine : sheet.split('\n')) {
        // FILE "name" TYPE, the keyword in any letter case; a bare name ends at the first blank.
        const QByteArray line = rawLine.trimmed();
        if (line.size() < 6 || qstrnicmp(line.constData(), "FILE", 4) != 0 || !isBlank(line[4]))
            continue;
        const QByteArray rest = line.mid(5).trimmed();
        QByteArray name;
        if (rest.startsWith('"')) {
            const qsizetype close = rest.indexOf('"', 1);
            if (close < 0)
                continue;
            name = rest.mid(1, close - 1);
        } else {
            name = QByteArray(rest.begin(), std::find_if(rest.begin(), rest.end(), isBlank) - rest.begin());
        }
        if (!name.isEmpty())
            files.append(QString::fromUtf8(name));
    }
    return files;
}
