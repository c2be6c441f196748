#pragma once

#include "editing/symbolindex.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

class EditorWindows;

// The symbols of one file that navigation reads.
struct SymbolSource
{
    QString fileName;
    std::shared_ptr<const IndexedSymbols> symbols;
};

// The symbols of the files that documents include, read from their editors when they are open
// and from the disk otherwise, where each file's scan is kept until the file changes.
class IncludedSymbols
{
public:
    // The largest included file read from the disk; a larger one is left out. Includes are read
    // and scanned on the GUI thread when navigation or completion asks (once per change of the
    // file): a few megabytes take some tens of milliseconds, and no real header comes near.
    static constexpr qint64 maxIncludeBytes = qint64(4) << 20;

    explicit IncludedSymbols(const EditorWindows &editors) : m_editors(editors) {}

    // Whether a large open document may be scanned now, or its last scan serves (see SymbolIndex).
    enum class Freshness { Current, Recent };

    // The files that a document includes, directly or through others, each once, in the order
    // they are first named. Binary includes, names found nowhere and files that cannot be read
    // as the editor reads a file (not regular, over maxIncludeBytes) are left out. fileName is
    // the document's (empty while untitled); folders are the include folders.
    QVector<SymbolSource> filesIncludedBy(const QString &fileName, const IndexedSymbols &symbols,
                                          SourceLanguage language, const QStringList &folders,
                                          Freshness freshness);

    // The file that an include names, looked for beside the including file and in the include
    // folders; empty when it is found nowhere.
    static QString locate(const IncludedFile &include, const QString &includingFile, const QStringList &folders);

private:
    std::shared_ptr<const IndexedSymbols> symbolsOf(const QString &fileName, SourceLanguage language,
                                                    Freshness freshness);

    struct FileScan
    {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const IndexedSymbols> symbols;
    };
    const EditorWindows &m_editors;
    QHash<QString, FileScan> m_files;
};
