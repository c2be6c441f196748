/*
 * Searches a folder tree for a pattern, depth first in byte order of names, without following
 * links to folders. run keeps a stack of folders; searchFolder lists one folder, searches its
 * matching files and hands back its subfolders, which run pushes in reverse so the first by name
 * is taken next. searchFile prefers an open document's edited bytes, found by file id, over the
 * disk and reuses one buffer for every file read. The summary, the end flag and the buffer are
 * shared by these methods, and ended() is asked before each folder and each entry so that a stop
 * or the match cap ends the walk within one file.
 */
#include "core/treesearch.h"

#include "core/searchablefile.h"
#include "core/testseam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <dirent.h>
#include <sys/stat.h>

namespace {
using FolderReadSeam = TestSeam<struct FolderReadTag, bool(const QString &)>;

// Passed entries never reach the listing, so they are neither searched nor named as skipped;
// Special ones are named as skipped when their name matches.
enum class EntryKind { Folder, File, Special, Passed };

struct Entry
{
    QByteArray name;
    EntryKind kind;
};

// Where a link leads. Links to folders are not followed, so that no loop of links holds the walk;
// a link that leads nowhere is passed over.
EntryKind linkedKind(const QByteArray &path)
{
    struct stat info = {};
    // stat follows the link, so a link to a folder and a link whose target is gone both give
    // Passed.
    if (::stat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return EntryKind::Passed;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Special;
}

// What an entry is, asked without opening it: opening a FIFO waits for its other end, and opening
// some devices acts on them. The folder's listing tells on most file systems.
EntryKind kindOf(unsigned char type, const QByteArray &path)
{
    switch (type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return linkedKind(path);
    // Some file systems leave the type out; lstat does not follow a link, so a link is still told
    // apart and then resolved by linkedKind.
    case DT_UNKNOWN: {
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0)
            return EntryKind::Passed;
        if (S_ISLNK(info.st_mode))
            return linkedKind(path);
        return S_ISDIR(info.st_mode) ? EntryKind::Folder : S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Special;
    }
    // Sockets, FIFOs and devices.
    default:
        return EntryKind::Special;
    }
}

// Keeps the root from doubling its slash: "/" and "etc" give "/etc", "/home" and "a" give
// "/home/a".
QByteArray childPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

class TreeSearch
{
public:
    // The references must outlive run(). Open documents are keyed by file id, so a path through a
    // link or another spelling still finds the edited bytes; a document whose file gives no id is
    // left out and its disk file is read instead.
    TreeSearch(const FileSearchOptions &options, const SearchProgress &progress, const std::atomic<bool> &stop)
        : m_options(options), m_progress(progress), m_stop(stop), m_matcher(options.pattern),
          m_filePatterns(options.filePatterns)
    {
        for (auto document = options.openDocuments.cbegin(); document != options.openDocuments.cend(); ++document) {
            if (const std::optional<FileId> id = fileIdOf(QFile::encodeName(document.key())))
                m_documents.insert(*id, document.value());
        }
    }

    FileSearchSummary run()
    {
        QElapsedTimer clock;
        clock.start();
        // Cleaned and absolute, so that every path reported is absolute.
        QList<QByteArray> folders{QFile::encodeName(QDir::cleanPath(QDir(m_options.folder).absolutePath()))};
        while (!folders.isEmpty() && !ended()) {
            const QByteArray folder = folders.takeLast();
            // Names read [a, b, c] are pushed as c, b, a; takeLast then gives a, and everything
            // below a is searched before b.
            const QList<QByteArray> below = searchFolder(folder);
            // Taken from the end: the first by name comes first.
            std::copy(below.crbegin(), below.crend(), std::back_inserter(folders));
        }
        m_summary.elapsedMs = clock.elapsed();
        return m_summary;
    }

private:
    // Searches the folder's own files and gives its folders.
    QList<QByteArray> searchFolder(const QByteArray &folder)
    {
        QList<QByteArray> folders;
        bool complete = false;
        const QList<Entry> entries = read(folder, complete);
        // Entries read before a failure are still searched; the folder is named once.
        if (!complete)
            skip(folder, SkipReason::UnreadableFolder);
        for (const Entry &entry : entries) {
            // Returning nothing also drops the subfolders, so the walk ends here.
            if (ended())
                return {};
            const QByteArray path = childPath(folder, entry.name);
            if (entry.kind == EntryKind::Folder) {
                folders.append(path);
            } else if (m_filePatterns.matches(QFile::decodeName(entry.name))) {
                if (entry.kind == EntryKind::Special)
                    skip(path, SkipReason::NotRegularFile);
                else
                    searchFile(path);
                // Counted for every matching entry, whether searched or skipped.
                m_progress.fileDone();
            }
        }
        return folders;
    }

    // The folder's entries that a search may look into, by name. `complete` is false when the folder
    // could not be read, or not to its end: read with opendir, as QDirIterator does not tell.
    QList<Entry> read(const QByteArray &folder, bool &complete) const
    {
        QList<Entry> entries;
        const FolderReadSeam::Hook &hook = FolderReadSeam::hook();
        // A hook that answers true makes the folder fail as opendir would.
        DIR *listing = hook && hook(QFile::decodeName(folder)) ? nullptr : ::opendir(folder.constData());
        if (!listing) {
            complete = false;
            return entries;
        }
        // readdir returns null both at the end and on an error, setting errno only for the error,
        // so errno is cleared before each call.
        errno = 0;
        while (const dirent *item = ::readdir(listing)) {
            // Also passes over "." and "..".
            if (item->d_name[0] != '.') {
                const QByteArray name(item->d_name);
                const EntryKind kind = kindOf(item->d_type, childPath(folder, name));
                if (kind != EntryKind::Passed)
                    entries.append({name, kind});
            }
            errno = 0;
        }
        complete = errno == 0;
        ::closedir(listing);
        // Byte order: "B" comes before "a".
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
        return entries;
    }

    void searchFile(const QByteArray &path)
    {
        SearchableFile file(path);
        // The id is used only when the file reports Done; otherwise no document is looked up.
        const auto document = file.status() == FileRead::Done ? m_documents.constFind(file.id()) : m_documents.cend();
        const bool opened = document != m_documents.cend();
        // An open document is never read from the disk; its edited bytes are the ones tested for
        // binary.
        const FileRead read = opened ? (looksBinary(*document) ? FileRead::Binary : FileRead::Done)
                                     : file.read(m_buffer, m_options.maxFileBytes);
        if (read != FileRead::Done) {
            skip(path, reasonOf(read));
            return;
        }
        ++m_summary.filesSearched;
        const SearchedText text(opened ? *document : m_buffer);
        // One more than there is room for tells whether there are more.
        const qsizetype room = m_options.maxMatches - m_summary.matches;
        // With a cap of 100000 and 99990 matches so far, room is 10 and 11 are asked for; if 11
        // come back, 10 are kept and the walk ends capped, while exactly 10 leaves it uncapped. At
        // room 0, any match caps.
        QList<ByteRange> matches = m_matcher.matches(text, room + 1);
        if (matches.size() > room) {
            matches.resize(room);
            m_summary.capped = true;
            m_ended = true;
        }
        if (!matches.isEmpty()) {
            ++m_summary.filesWithMatches;
            m_summary.matches += matches.size();
            m_progress.found({QFile::decodeName(path), lineMatches(text, matches)});
        }
    }

    // Done never comes here; Unreadable and any value outside the cases give UnreadableFile.
    static SkipReason reasonOf(FileRead read)
    {
        switch (read) {
        case FileRead::TooLarge:
            return SkipReason::TooLarge;
        case FileRead::Binary:
            return SkipReason::Binary;
        case FileRead::NotRegularFile:
            return SkipReason::NotRegularFile;
        case FileRead::Unreadable:
        case FileRead::Done:
            break;
        }
        return SkipReason::UnreadableFile;
    }

    void skip(const QByteArray &path, SkipReason reason) { m_summary.skipped.append({QFile::decodeName(path), reason}); }

    // Whether the walk ends here: at the cap, or asked to stop.
    bool ended()
    {
        // Once ended the walk stays ended; a walk already ended by the cap is never also marked
        // stopped.
        if (!m_ended && m_stop) {
            m_ended = true;
            m_summary.stopped = true;
        }
        return m_ended;
    }

    const FileSearchOptions &m_options;
    const SearchProgress &m_progress;
    const std::atomic<bool> &m_stop;
    const PatternMatcher m_matcher;
    const FilePatterns m_filePatterns;
    // Open documents by file id, with their edited bytes.
    QHash<FileId, QByteArray> m_documents;
    QByteArray m_buffer; // one for every file: its room is kept from file to file
    FileSearchSummary m_summary;
    bool m_ended = false;
};
} // namespace

std::optional<SearchOptionsError> checkSearchOptions(const FileSearchOptions &options)
{
    using Field = SearchOptionsError::Field;
    // Checked in this order, and only the first problem is reported.
    if (const QString error = PatternMatcher(options.pattern).error(); !error.isEmpty())
        return SearchOptionsError{Field::Pattern, error};
    if (const QString error = FilePatterns(options.filePatterns).error(); !error.isEmpty())
        return SearchOptionsError{Field::FilePatterns, error};
    // An empty folder is reported before it is tested as a folder.
    if (options.folder.isEmpty())
        return SearchOptionsError{Field::Folder, QStringLiteral("Choose a folder to search")};
    if (!QFileInfo(options.folder).isDir())
        return SearchOptionsError{Field::Folder, QStringLiteral("%1 is not a folder").arg(options.folder)};
    return std::nullopt;
}

QString skipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::TooLarge:
        return QStringLiteral("too large");
    case SkipReason::Binary:
        return QStringLiteral("binary");
    case SkipReason::NotRegularFile:
        return QStringLiteral("not a regular file");
    case SkipReason::UnreadableFile:
        return QStringLiteral("cannot be read");
    case SkipReason::UnreadableFolder:
        return QStringLiteral("folder cannot be read");
    }
    // Only for a value outside the cases.
    return QString();
}

FileSearchSummary searchFiles(const FileSearchOptions &options, const SearchProgress &progress, const std::atomic<bool> &stop)
{
    // The temporary options, progress and flag live until run returns, as the search holds
    // references to them.
    return TreeSearch(options, progress, stop).run();
}

// One hook for every search in the process; an empty one puts opendir back in use.
void setFolderReadHook(FolderReadHook hook)
{
    FolderReadSeam::set(std::move(hook));
}
