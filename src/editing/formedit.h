#pragma once

#include "core/sourcelanguage.h"

#include <QWidget>
#include <memory>

class FindBar;
class GoToLineBar;
class LineNumberMargin;
class QMdiSubWindow;
class QsciScintilla;
class TForm1;
namespace Ui { class TFormEdit; }

// An editor window: one document inside the main window's MDI area. Its caption is its file
// name ("New File" while Untitled), and its text control holds the file's bytes as they are.
class TFormEdit : public QWidget
{
    Q_OBJECT

public:
    // Makes a new, empty, untitled editor window inside the owner's MDI area, shown and active.
    explicit TFormEdit(TForm1 *owner);
    ~TFormEdit() override;

    QsciScintilla *RichEdit1 = nullptr;
    bool Modified = false; // a key was released in RichEdit1 since creation or the last Save
    bool Untitled = true;  // no file name yet

    QString Caption() const;
    // Also chooses the highlighting by the caption's extension.
    void setCaption(const QString &caption);

    // Replaces the whole text with a file's contents, caret at the start. Throws
    // Exception::cannotOpen and leaves the text as it was when the file cannot be read.
    void loadText(const QString &fileName);
    // Writes the whole text to a file, byte for byte, replacing it atomically. Throws
    // Exception::cannotCreate or Exception::writeError, leaving the old file whole.
    void saveText(const QString &fileName);

    void setTextBytes(const QByteArray &bytes);
    QByteArray textBytes() const;

    // Real changes since the text was loaded or saved: typing then undoing back is no change.
    bool hasRealChanges() const;

    QMdiSubWindow *subWindow() const;

    // The bars under the text; hidden until Find, Replace or Go to line opens them.
    FindBar *findBar() const { return m_findBar; }
    GoToLineBar *goToLineBar() const { return m_goToLineBar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void RichEdit1KeyUp();
    void FormClose(QCloseEvent *event);
    void setUpTextControl();
    bool isMenuShortcut(const QKeyEvent *event) const;

    std::unique_ptr<Ui::TFormEdit> ui;
    TForm1 *m_owner;
    QString m_caption;
    SourceLanguage m_language = SourceLanguage::None;
    LineNumberMargin *m_lineNumbers = nullptr;
    FindBar *m_findBar = nullptr;
    GoToLineBar *m_goToLineBar = nullptr;
};
