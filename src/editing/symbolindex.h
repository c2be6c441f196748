#pragma once

#include "core/sourcelanguage.h"
#include "core/symbolscanner.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <memory>

class TFormEdit;

// What one scan of a document gives: its symbols, and their names sorted for completion.
struct IndexedSymbols
{
    SymbolScan scan;
    QVector<QByteArray> words;
};
std::shared_ptr<const IndexedSymbols> indexSymbols(const QByteArray &text, SourceLanguage language);

// The symbols of an editor's document, scanned when they are asked for and kept until the text
// changes. Typing never waits for a scan of a large document: while typing, only the last scan
// is offered, and a new one runs in the background once the typing pauses.
class SymbolIndex : public QObject
{
    Q_OBJECT

public:
    // The editor's index, made on first use.
    static SymbolIndex *of(TFormEdit *editor);

    // Up to date with the text: scanned now if the text changed since the last scan.
    std::shared_ptr<const IndexedSymbols> current();
    // At once: a small document is scanned now if it changed; a large one gives its last scan,
    // maybe of an older text, or nothing yet, and is scanned again in the background soon.
    std::shared_ptr<const IndexedSymbols> recent();

    SourceLanguage language() const;
    // The document's file; empty while untitled.
    QString fileName() const;

signals:
    // A scan in the background has come in.
    void scanned();

private:
    explicit SymbolIndex(TFormEdit *editor);
    bool isStale() const;
    void scanInBackground();
    void takeBackgroundScan();

    TFormEdit *m_editor;
    std::shared_ptr<const IndexedSymbols> m_symbols;
    SourceLanguage m_scannedLanguage = SourceLanguage::None;
    quint64 m_changes = 0;        // text changes so far
    quint64 m_scannedChanges = 0; // of those, the ones the last scan saw
    quint64 m_backgroundChanges = 0;
    SourceLanguage m_backgroundLanguage = SourceLanguage::None;
    QTimer m_pause;
    QFutureWatcher<std::shared_ptr<const IndexedSymbols>> m_background;
};
