#pragma once

#include "core/fileidentity.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A document's journal: what a crash or a kill must not take away. It holds the caption, whether
// the document is untitled, what its file on disk was when it was loaded or saved (to tell
// whether that file changed since), when the document last changed, and its bytes.
struct JournalEntry
{
    QString caption;
    bool untitled = true;
    FileIdentity disk;
    qint64 changedMs = 0; // since the epoch
    QByteArray bytes;
};

QByteArray formatJournal(const JournalEntry &entry);
// Nothing for bytes that are no journal (cut short by a crash in the middle of a write).
std::optional<JournalEntry> parseJournal(const QByteArray &bytes);
