#include "workspace/replaceinfiles.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/matchlines.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"

#include <Qsci/qsciscintilla.h>
#include <limits>

namespace {
// A file searched on disk that is no longer as it was; or one searched as an open document,
// whose window has gone since: what the user saw in the results is not in the file.
bool changedSinceSearched(const QString &path, const QHash<QString, FileIdentity> &searched, const EditorWindows &editors)
{
    if (editors.find(path))
        return false;
    const auto identity = searched.constFind(path);
    return identity == searched.cend() || fileIdentity(path) != *identity;
}

QByteArray documentBytes(const QString &path, const EditorWindows &editors)
{
    if (TFormEdit *editor = editors.find(path))
        return editor->textBytes();
    return readWholeFile(path);
}

// The document's bytes replaced by others as one step of undo: only the part that differs is
// replaced, so that marks, the caret and the view outside it stay where they were.
void replaceDocument(QsciScintilla *text, const QByteArray &before, const QByteArray &after)
{
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QByteArray inserted = after.mid(head, after.size() - head - tail);
    text->beginUndoAction();
    text->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(head),
                        static_cast<long>(before.size() - tail));
    text->SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(inserted.size()), inserted.constData());
    text->endUndoAction();
}
} // namespace

ReplacePlan planReplace(const SearchPattern &pattern, const QString &replacement, const QStringList &files,
                        const QHash<QString, FileIdentity> &searched, const EditorWindows &editors)
{
    ReplacePlan plan{pattern, replacement, {}, {}, searched};
    const PatternMatcher matcher(pattern);
    for (const QString &path : files) {
        if (changedSinceSearched(path, searched, editors)) {
            plan.changedOnDisk << path;
            continue;
        }
        QByteArray bytes;
        try {
            bytes = documentBytes(path, editors);
        } catch (const Exception &) {
            plan.changedOnDisk << path; // gone or unreadable since: not as it was searched
            continue;
        }
        const SearchedText text(bytes);
        FileReplacement file{path, {}};
        for (const LineMatch &match : lineMatches(text, matcher.matches(text, std::numeric_limits<qsizetype>::max()))) {
            if (!file.lines.isEmpty() && file.lines.last().line == match.line)
                continue;
            // The line as the list shows it, replaced for the eye only: what is written is the
            // whole document replaced.
            const QByteArray shown = match.text.toUtf8();
            const QString after = QString::fromUtf8(matcher.replaceAll(SearchedText(shown), replacement).bytes);
            file.lines.append({match.line, match.text, after});
        }
        if (!file.lines.isEmpty())
            plan.files.append(file);
    }
    return plan;
}

ReplaceOutcome applyReplace(const ReplacePlan &plan, const std::function<bool(const QString &file, int line)> &keeps,
                            EditorWindows &editors)
{
    ReplaceOutcome outcome;
    outcome.changedOnDisk = plan.changedOnDisk;
    const PatternMatcher matcher(plan.pattern);
    for (const FileReplacement &file : plan.files) {
        const auto replacesLine = [&](int line) { return keeps(file.path, line); };
        if (std::none_of(file.lines.cbegin(), file.lines.cend(), [&](const ReplacedLine &line) { return replacesLine(line.line); }))
            continue;
        // Asked again: the preview may have stayed open while another program wrote the file.
        if (changedSinceSearched(file.path, plan.searched, editors)) {
            outcome.changedOnDisk << file.path;
            continue;
        }
        try {
            TFormEdit *editor = editors.find(file.path);
            const QByteArray before = documentBytes(file.path, editors);
            const Replacement replaced = matcher.replaceAll(SearchedText(before), plan.replacement, replacesLine);
            if (replaced.unencodable) {
                outcome.unencodable << file.path;
                continue;
            }
            if (replaced.count == 0)
                continue;
            if (editor)
                replaceDocument(editor->RichEdit1, before, replaced.bytes);
            else
                writeWholeFile(file.path, replaced.bytes);
            outcome.places += replaced.count;
            ++outcome.files;
        } catch (const Exception &error) {
            outcome.failures << QStringLiteral("%1: %2").arg(file.path, error.message());
        }
    }
    return outcome;
}

QString ReplaceOutcome::text() const
{
    QStringList parts{QStringLiteral("Replaced %1 %2 in %3 %4.")
                          .arg(places)
                          .arg(places == 1 ? QStringLiteral("place") : QStringLiteral("places"))
                          .arg(files)
                          .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))};
    if (!changedOnDisk.isEmpty())
        parts << QStringLiteral("Skipped, changed since the search: %1.").arg(changedOnDisk.join(QStringLiteral(", ")));
    if (!unencodable.isEmpty())
        parts << QStringLiteral("Skipped, 8-bit text that cannot hold the replacement: %1.").arg(unencodable.join(QStringLiteral(", ")));
    if (!failures.isEmpty())
        parts << QStringLiteral("Not written: %1.").arg(failures.join(QStringLiteral("; ")));
    return parts.join(u' ');
}
