/*
 * Writes an editor's unsaved text to a journal file through the journal store. noteChange arms a
 * single-shot timer, and write either sends a snapshot or, when the changes are gone, calls
 * forget. forget stops the timer and has the journal removed once one was written. The path is
 * chosen at the first write and kept.
 */
#include "editing/documentjournal.h"

#include "editing/formedit.h"
#include "editing/journalstore.h"

#include <QDateTime>

namespace {
int &delay()
{
    // A single delay shared by all journals; setDelay changes it for timers started afterwards.
    static int milliseconds = 1500;
    return milliseconds;
}
} // namespace

void DocumentJournal::setDelay(int milliseconds)
{
    delay() = milliseconds;
}

DocumentJournal::DocumentJournal(TFormEdit *editor) : QObject(editor), m_editor(editor)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DocumentJournal::write);
}

DocumentJournal::~DocumentJournal()
{
    forget();
}

void DocumentJournal::noteChange()
{
    // A running timer is not restarted, so steady typing still gets a write at most one delay
    // after the first unwritten change.
    if (!m_timer.isActive())
        m_timer.start(delay());
}

void DocumentJournal::forget()
{
    m_timer.stop();
    if (m_written)
        removeJournalLater(m_path);
    m_written = false;
}

void DocumentJournal::write()
{
    // Changes undone back to the saved text leave nothing to journal.
    if (!m_editor->hasRealChanges()) {
        forget();
        return;
    }
    if (m_path.isEmpty())
        m_path = newJournalPath();
    // The bytes are copied here; the file is written on the journal's own thread.
    writeJournalLater(m_path, {m_editor->Caption(), m_editor->Untitled(), m_editor->diskIdentity(),
                               QDateTime::currentMSecsSinceEpoch(), m_editor->textBytes()});
    m_written = true;
}
