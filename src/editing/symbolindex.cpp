/*
 * Keeps one symbol index per editor window, as a child of the editor. The document is scanned
 * again only when its change count or its language differs from those of the last scan. current()
 * scans at once; recent() scans at once only a small document, and otherwise starts the pause
 * timer, whose timeout scans a copy of the text on the thread pool. The watcher then takes that
 * result unless a newer scan came in meanwhile, and emits scanned().
 */
#include "editing/symbolindex.h"

#include "core/completionwords.h"
#include "editing/formedit.h"

#include <QPromise>
#include <QThreadPool>
#include <Qsci/qsciscintilla.h>

namespace {
// Below this a scan takes about a millisecond: done at once, even between two keys.
constexpr long smallDocument = 512 * 1024;
// How long the typing must pause before a large document is scanned again.
constexpr int typingPause = 400;
} // namespace

std::shared_ptr<const IndexedSymbols> indexSymbols(const QByteArray &text, SourceLanguage language)
{
    auto symbols = std::make_shared<IndexedSymbols>();
    symbols->scan = scanSymbols(text, language);
    symbols->words = completionWords(symbols->scan);
    return symbols;
}

SymbolIndex *SymbolIndex::of(TFormEdit *editor)
{
    // Only a direct child counts; the new index takes the editor as its parent, so this lookup
    // finds it the next time.
    if (auto *index = editor->findChild<SymbolIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return index;
    return new SymbolIndex(editor);
}

SymbolIndex::SymbolIndex(TFormEdit *editor) : QObject(editor), m_editor(editor)
{
    connect(editor->RichEdit1, &QsciScintilla::textChanged, this, [this] { ++m_changes; });
    m_pause.setSingleShot(true);
    m_pause.setInterval(typingPause);
    connect(&m_pause, &QTimer::timeout, this, &SymbolIndex::scanInBackground);
    connect(&m_background, &QFutureWatcherBase::finished, this, &SymbolIndex::takeBackgroundScan);
}

SourceLanguage SymbolIndex::language() const
{
    return languageOfFile(m_editor->Caption());
}

QString SymbolIndex::fileName() const
{
    return m_editor->Untitled() ? QString() : m_editor->Caption();
}

bool SymbolIndex::isStale() const
{
    return !m_symbols || m_scannedChanges != m_changes || m_scannedLanguage != language();
}

std::shared_ptr<const IndexedSymbols> SymbolIndex::current()
{
    if (isStale()) {
        m_scannedLanguage = language();
        m_scannedChanges = m_changes;
        m_symbols = indexSymbols(m_editor->textBytes(), m_scannedLanguage);
    }
    return m_symbols;
}

std::shared_ptr<const IndexedSymbols> SymbolIndex::recent()
{
    if (!isStale())
        return m_symbols;
    if (m_editor->RichEdit1->SendScintilla(QsciScintilla::SCI_GETLENGTH) < smallDocument)
        return current();
    // Each call restarts the single-shot timer, so the background scan starts 400 ms after the
    // last call.
    m_pause.start();
    return m_symbols ? m_symbols : std::make_shared<const IndexedSymbols>();
}

void SymbolIndex::scanInBackground()
{
    if (m_background.isRunning() || !isStale())
        return;
    auto promise = std::make_shared<QPromise<std::shared_ptr<const IndexedSymbols>>>();
    m_background.setFuture(promise->future());
    m_backgroundChanges = m_changes;
    m_backgroundLanguage = language();
    // The job works on its own copy of the text; an index that goes meanwhile leaves it be.
    QThreadPool::globalInstance()->start(
        [promise, text = m_editor->textBytes(), language = m_backgroundLanguage] {
            promise->start();
            promise->addResult(indexSymbols(text, language));
            promise->finish();
        });
}

void SymbolIndex::takeBackgroundScan()
{
    // A scan asked for meanwhile saw a newer text.
    if (m_background.future().resultCount() == 0 || (m_symbols && m_scannedChanges > m_backgroundChanges))
        return;
    m_symbols = m_background.result();
    m_scannedChanges = m_backgroundChanges;
    m_scannedLanguage = m_backgroundLanguage;
    emit scanned();
}
