#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class TFormEdit;

// Keeps a journal of an editor window's document while it has real changes: written a moment
// after a change (at most that long after the first one not yet written, however long the user
// types), removed when the document is saved, discarded or closed.
class DocumentJournal : public QObject
{
public:
    explicit DocumentJournal(TFormEdit *editor);
    ~DocumentJournal() override;

    // The document changed.
    void noteChange();
    // The document was saved: no journal is needed until it changes again.
    void forget();

    // How long after a change the journal is written.
    static void setDelay(int milliseconds);

private:
    void write();

    TFormEdit *m_editor;
    QTimer m_timer;
    QString m_path;
    bool m_written = false;
};
