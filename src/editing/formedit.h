#pragma once

#include "core/fileidentity.h"
#include "core/sourcelanguage.h"

#include <QWidget>
#include <memory>

class DiskChangeBar;
class DocumentJournal;
struct JournalEntry;
class FindBar;
class GoToLineBar;
class LineNumberMargin;
class QMdiSubWindow;
class QsciScintilla;
class EditorHost;
namespace Ui { class TFormEdit; }

// An editor window: one document inside the main window's MDI area. Its caption is its file
// name ("New File" while Untitled), and its text control holds the file's bytes as they are.
class TFormEdit : public QWidget
{
    Q_OBJECT

public:
    // Makes a new, empty, untitled editor window inside the host's MDI area, shown and active.
    explicit TFormEdit(EditorHost *host);
    ~TFormEdit() override;

    QsciScintilla *RichEdit1 = nullptr;

    // Set by every key released in RichEdit1, cleared by Save; what panel 1 of the status line shows.
    bool Modified() const { return m_modified; }
    void setModified(bool modified);
    // No file name yet: the caption is "New File".
    bool Untitled() const { return m_untitled; }

    QString Caption() const;
    // Also chooses the highlighting by the caption's extension.
    void setCaption(const QString &caption);

    // The one way a file comes into an editor window: the caption (and so the highlighting)
    // first, then the text, so that only what comes into view is coloured. Throws
    // Exception::cannotOpen and leaves the window as it was when the file cannot be read.
    void load(const QString &fileName);
    // Save under the caption; an untitled document goes through saveAs. False when the user
    // cancelled the dialog or the file cannot be written to; an Exception when writing failed.
    bool save();
    // Asks for a name in the main window's save dialog, probes it, writes, takes it as caption.
    bool saveAs();
    // Shows or hides the bar that says the file changed or was deleted on disk since it was
    // loaded or saved. Looks at the disk only when asked: no polling.
    void checkDisk();
    // Loads the file again, keeping the caret's line; a document with real changes asks first.
    // False when the user kept the document.
    bool reload();
    DiskChangeBar *diskChangeBar() const { return m_diskChangeBar; }
    // What the file on disk was when the document was loaded or saved.
    FileIdentity diskIdentity() const { return m_diskIdentity; }

    // Takes back a document that a crash or a kill took away: its caption and its text, as real
    // changes that reach no file until the user saves.
    void recover(const JournalEntry &entry);

    // Whether the window may go: a document with real changes asks "Save changes to ...?"
    // first. False on Cancel, a cancelled save dialog or a failed save.
    bool mayClose();

    // The document's bytes, exactly as they are in the file.
    void setTextBytes(const QByteArray &bytes);
    QByteArray textBytes() const;

    // Real changes since the text was loaded or saved: typing then undoing back is no change.
    bool hasRealChanges() const;

    QMdiSubWindow *subWindow() const;
    // Makes its window the active one, restored first when minimised: the user sees the place
    // a command sent them to, and types into a text they can see.
    void bringForward();

    // The bars under the text; hidden until Find, Replace or Go to line opens them.
    FindBar *findBar() const { return m_findBar; }
    GoToLineBar *goToLineBar() const { return m_goToLineBar; }

signals:
    void modifiedChanged();
    // The document now comes from a file, or from a file of another name: loaded, recovered,
    // saved as.
    void fileChanged();
    // The document was written to its file.
    void saved();
    // The window is about to go: the user let it close.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void RichEdit1KeyUp();
    void FormClose(QCloseEvent *event);
    void setUpTextControl();
    // Writes the whole text to a file, byte for byte, replacing it atomically; the save point.
    void writeTo(const QString &fileName);
    // False when the file changed on disk since it was loaded or saved and the user does not
    // want it overwritten.
    bool mayOverwrite();

    std::unique_ptr<Ui::TFormEdit> ui;
    EditorHost *m_host;
    QString m_caption;
    bool m_modified = false;
    bool m_untitled = true;
    SourceLanguage m_language = SourceLanguage::None;
    LineNumberMargin *m_lineNumbers = nullptr;
    FindBar *m_findBar = nullptr;
    GoToLineBar *m_goToLineBar = nullptr;
    DiskChangeBar *m_diskChangeBar = nullptr;
    DocumentJournal *m_journal = nullptr;
    FileIdentity m_diskIdentity; // of the file as it was loaded or saved
};
