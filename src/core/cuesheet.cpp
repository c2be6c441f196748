#include "core/cuesheet.h"

#include "core/textencoding.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace {
bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Sheets are written by tools of any system: a name that is not UTF-8 is taken as Latin-1, the
// 8-bit code page they used, and folders written with backslashes are folders.
QString fileNameOf(const QByteArray &name)
{
    // A byte order mark that starts a name is part of it: QString::fromUtf8 would drop it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString fileName = isValidUtf8(name) ? QString(utf8(name)) : QString::fromLatin1(name);
    return fileName.replace(u'\\', u'/');
}
} // namespace

QStringList cueSheetFiles(const QByteArray &sheet)
{
    static constexpr QByteArrayView byteOrderMark("\xef\xbb\xbf");
    QStringList files;
    const QByteArray text = sheet.startsWith(byteOrderMark) ? sheet.sliced(byteOrderMark.size()) : sheet;
    for (const QByteArray &rawLine : text.split('\n')) {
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
            files.append(fileNameOf(name));
    }
    return files;
}
