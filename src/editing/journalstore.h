#pragma once

#include "core/journal.h"

#include <QList>
#include <QString>
#include <memory>

// The recovery folder, $XDG_STATE_HOME/ostrel/recovery (normally ~/.local/state/ostrel/recovery):
// each running Ostrel keeps its documents' journals there under a session name of its own, and
// holds a lock that tells the others it is alive. Writes and removals run in order on a thread of
// their own, so that a big document never holds up typing.
QString recoveryFolder();

// A new journal file name for a document of this session.
QString newJournalPath();
void writeJournalLater(const QString &path, const JournalEntry &entry);
void removeJournalLater(const QString &path);
// Waits for the writes and removals that were asked for.
void waitForJournals();

// Journals that a session which is no longer running left behind: a crash or a kill. While an
// orphan is held, its session's lock is held too, so that no other Ostrel starting meanwhile
// offers the same documents.
class SessionClaim;
struct OrphanJournal
{
    QString path;
    JournalEntry entry;
    std::shared_ptr<const SessionClaim> claim;
};
QList<OrphanJournal> orphanJournals();
// Removes them and what is left of their sessions.
void removeOrphans(const QList<OrphanJournal> &orphans);
