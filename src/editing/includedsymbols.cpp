/*
 * Finds the files a document includes, directly or through others, with their symbol scans.
 * filesIncludedBy walks the include lists breadth first. locate resolves each name to an existing
 * file. symbolsOf supplies the scan: from the editor's SymbolIndex when the file is open,
 * otherwise from a disk scan cached in m_files by file identity and reused while modification time
 * and size match. A set of seen identities stops cycles and repeats.
 */
#include "editing/includedsymbols.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/includefolders.h"
#include "core/pathnames.h"
#include "editing/formedit.h"
#include "editing/editorwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// One name for each file, whatever links or ".." lead to it.
QString identityOf(const QString &fileName)
{
    // canonicalFilePath is empty for a file that does not exist, so a cleaned absolute path stands
    // in; "a/../b.h" and "b.h" still match.
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()) : canonical;
}
} // namespace

QString IncludedSymbols::locate(const IncludedFile &include, const QString &includingFile, const QStringList &folders)
{
    const QStringList candidates = includeCandidates(QString::fromUtf8(include.fileName), folderOf(includingFile),
                                                     folders, include.system);
    for (const QString &candidate : candidates) {
        // The first candidate that is a regular file wins, so the order of includeCandidates
        // decides between headers of the same name.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QVector<SymbolSource> IncludedSymbols::filesIncludedBy(const QString &fileName, const IndexedSymbols &symbols,
                                                       SourceLanguage language, const QStringList &folders,
                                                       Freshness freshness)
{
    struct Pending
    {
        QString fileName;
        const IndexedSymbols *symbols;
        SourceLanguage language;
    };
    QVector<SymbolSource> found;
    QSet<QString> seen;
    // The document itself is marked seen first, so a header that includes it back is not listed.
    if (!fileName.isEmpty())
        seen << identityOf(fileName);
    // Breadth first: the files the document names come before those they name in turn.
    QVector<Pending> pending{{fileName, &symbols, language}};
    for (int next = 0; next < pending.size(); ++next) {
        // Copied rather than referenced, because appending to pending below may reallocate the
        // vector.
        const Pending including = pending[next];
        for (const IncludedFile &include : including.symbols->scan.includes) {
            if (include.binary)
                continue;
            const QString path = locate(include, including.fileName, folders);
            if (path.isEmpty() || seen.contains(identityOf(path)))
                continue;
            // Marked seen before the read, so a file that cannot be read is tried once per walk.
            seen << identityOf(path);
            const SourceLanguage ownLanguage = languageOfFile(path);
            // A file whose name gives no language is scanned in the including file's language.
            const SourceLanguage pathLanguage = ownLanguage == SourceLanguage::None ? including.language : ownLanguage;
            std::shared_ptr<const IndexedSymbols> included = symbolsOf(path, pathLanguage, freshness);
            if (!included)
                continue;
            found << SymbolSource{path, included};
            pending << Pending{path, included.get(), pathLanguage};
        }
    }
    return found;
}

std::shared_ptr<const IndexedSymbols> IncludedSymbols::symbolsOf(const QString &fileName, SourceLanguage language,
                                                                 Freshness freshness)
{
    if (TFormEdit *editor = m_editors.find(fileName)) {
        SymbolIndex *index = SymbolIndex::of(editor);
        return freshness == Freshness::Current ? index->current() : index->recent();
    }
    const QFileInfo info(fileName);
    FileScan &known = m_files[identityOf(fileName)];
    // A fresh FileScan has size -1 and no symbols, so a file not met before is always read.
    if (known.symbols && known.modified == info.lastModified() && known.size == info.size())
        return known.symbols;
    try {
        // Never waits for a FIFO nor reads a device: only a regular file, and a bounded one.
        known = {info.lastModified(), info.size(), indexSymbols(readWholeFile(fileName, maxIncludeBytes), language)};
    } catch (const Exception &) {
        return nullptr;
    }
    return known.symbols;
}
