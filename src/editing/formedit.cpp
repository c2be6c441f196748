#include "editing/formedit.h"

#include "editing/bracematching.h"
#include "editing/caretonscreen.h"
#include "editing/diskchangebar.h"
#include "editing/editorhost.h"
#include "editing/editorwindows.h"
#include "editing/documentjournal.h"
#include "editing/findbar.h"
#include "editing/gotolinebar.h"
#include "editing/highlighting.h"
#include "editing/linenumbermargin.h"
#include "editing/quietaccessibility.h"
#include "editing/textfont.h"
#include "editing/textplaces.h"
#include "core/filestore.h"
#include "core/journal.h"
#include "core/textencoding.h"
#include "platform/application.h"
#include "platform/droppedfiles.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "ui_formedit.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace {
constexpr int mouseRestMs = 500;
const QString newFileCaption = QStringLiteral("New File");

QsciScintilla::EolMode eolModeFor(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::CrLf: return QsciScintilla::EolWindows;
    case LineEnd::Cr: return QsciScintilla::EolMac;
    case LineEnd::Lf: break;
    }
    return QsciScintilla::EolUnix;
}
} // namespace

TFormEdit::TFormEdit(EditorHost *host)
    : ui(std::make_unique<Ui::TFormEdit>()), m_host(host), m_caption(newFileCaption)
{
    ui->setupUi(this);
    RichEdit1 = ui->RichEdit1;
    setUpTextControl();
    m_findBar = new FindBar(RichEdit1, this);
    m_goToLineBar = new GoToLineBar(RichEdit1, this);
    m_journal = new DocumentJournal(this);
    connect(RichEdit1, &QsciScintilla::textChanged, m_journal, &DocumentJournal::noteChange);
    m_diskChangeBar = new DiskChangeBar(this);
    ui->ClientLayout->addWidget(m_diskChangeBar);
    ui->ClientLayout->addWidget(m_findBar);
    ui->ClientLayout->addWidget(m_goToLineBar);
    connect(m_diskChangeBar, &DiskChangeBar::reloadClicked, this, [this] { runGuarded([this] { reload(); }); });
    connect(m_diskChangeBar, &DiskChangeBar::ignoreClicked, this, [this] {
        // The document as it is now is the user's choice: saving it asks no more.
        m_diskIdentity = fileIdentity(Caption());
        m_diskChangeBar->hide();
    });

    host->editorWindows().add(this);
    RichEdit1->setFocus();
    connect(this, &TFormEdit::modifiedChanged, this, [host] { host->modifiedChanged(); });
}

TFormEdit::~TFormEdit() = default;

void TFormEdit::setUpTextControl()
{
    quietAccessibilityWhileUnused(RichEdit1);
    RichEdit1->setFont(editorFont());
    RichEdit1->setWrapMode(QsciScintilla::WrapNone);
    RichEdit1->setIndentationsUseTabs(true);
    RichEdit1->setUtf8(true);
    RichEdit1->setEolMode(QsciScintilla::EolUnix);
    // A horizontal scroll bar only when a line is wider than the window.
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setMarginWidth(1, 0);
    RichEdit1->setAutoIndent(true);
    // How long the mouse rests on the text before the rooms that explain it answer (help on a
    // word, a value while debugging, the picture of a line): one delay for all of them.
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(mouseRestMs));
    // Each line on screen keeps its layout between paints; by default only the caret's line
    // does, and even that one was laid out again at every paint of a line of some megabytes.
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(QsciScintilla::SC_CACHE_PAGE));
    new BraceMatching(RichEdit1);
    new CaretOnScreen(RichEdit1);
    m_lineNumbers = new LineNumberMargin(RichEdit1);
    setHighlighting(RichEdit1, m_language);
    m_lineNumbers->refit();
    // The menu owns Ctrl+A (About) and the clipboard keys; the text control must not claim them.
    for (const QKeyCombination combination : {Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X,
                                              Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V}) {
        const int key = combination.toCombined();
        if (QsciCommand *command = RichEdit1->standardCommands()->boundTo(key)) {
            if (command->key() == key)
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }
    RichEdit1->installEventFilter(this);
    RichEdit1->viewport()->installEventFilter(this);
}

QString TFormEdit::Caption() const
{
    return m_caption;
}

void TFormEdit::setCaption(const QString &caption)
{
    m_caption = caption;
    // "[*]" in a window title is Qt's modification placeholder; doubled it shows as itself.
    setWindowTitle(QString(caption).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
    const SourceLanguage language = languageOfFile(caption);
    if (language != m_language) {
        m_language = language;
        setHighlighting(RichEdit1, language);
        m_lineNumbers->refit();
    }
}

void TFormEdit::setModified(bool modified)
{
    m_modified = modified;
    emit modifiedChanged();
}

void TFormEdit::load(const QString &fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    // The caption chooses the highlighting. Chosen while the text is still empty, it colours
    // only what comes into view; chosen afterwards, it would colour the whole file at once.
    setCaption(fileName);
    setTextBytes(bytes);
    m_untitled = false;
    m_diskIdentity = fileIdentity(fileName);
    m_diskChangeBar->hide();
    emit fileChanged();
}

void TFormEdit::writeTo(const QString &fileName)
{
    writeWholeFile(fileName, textBytes());
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    m_diskIdentity = fileIdentity(fileName);
    m_diskChangeBar->hide();
    m_journal->forget();
}

void TFormEdit::recover(const JournalEntry &entry)
{
    if (!entry.untitled) {
        setCaption(entry.caption);
        m_untitled = false;
    }
    setTextBytes(QByteArray());
    RichEdit1->setUtf8(isValidUtf8(entry.bytes));
    RichEdit1->setEolMode(eolModeFor(firstLineEnd(entry.bytes)));
    // After the save point of the empty text, so that the text is a real change.
    RichEdit1->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(entry.bytes.size()),
                             entry.bytes.constData());
    m_diskIdentity = entry.disk;
    checkDisk();
    if (!entry.untitled)
        emit fileChanged();
}

bool TFormEdit::mayOverwrite()
{
    const FileIdentity now = fileIdentity(Caption());
    // A deleted file is simply written again.
    if (!now.exists || now == m_diskIdentity)
        return true;
    return confirm(QStringLiteral("%1 was changed on disk since it was opened or saved. Overwrite it?").arg(Caption()),
                   QStringLiteral("&Overwrite"));
}

void TFormEdit::checkDisk()
{
    if (m_untitled)
        return;
    const FileIdentity now = fileIdentity(Caption());
    if (now == m_diskIdentity)
        m_diskChangeBar->hide();
    else if (now.exists)
        m_diskChangeBar->showChanged();
    else
        m_diskChangeBar->showDeleted();
}

bool TFormEdit::reload()
{
    if (hasRealChanges()
        && !confirm(QStringLiteral("Discard your changes to %1 and load it again from disk?").arg(Caption()),
                    QStringLiteral("&Reload"))) {
        return false;
    }
    int line = 0, index = 0;
    RichEdit1->getCursorPosition(&line, &index);
    load(Caption());
    showLine(RichEdit1, line);
    return true;
}

bool TFormEdit::save()
{
    if (m_untitled)
        return saveAs();
    if (!mayOverwrite())
        return false;
    writeTo(Caption());
    setModified(false);
    emit saved();
    return true;
}

bool TFormEdit::saveAs()
{
    FileDialog &dialog = m_host->saveDialog();
    if (!dialog.Execute(window()))
        return false;
    const QString fileName = dialog.FileName;
    // The probe creates, empties and truncates nothing: a failed save never costs a file.
    if (!canOpenForWriting(fileName)) {
        showMessageBox(QStringLiteral("Can't open file to write in it"), QStringLiteral("Save file error"),
                       MessageIcon::Warning);
        return false;
    }
    writeTo(fileName);
    m_untitled = false;
    setCaption(fileName);
    emit fileChanged();
    emit saved();
    return true;
}

bool TFormEdit::mayClose()
{
    if (!hasRealChanges())
        return true;
    bringForward();
    return mayGoAfter(askSaveChanges(Caption()), [this] { return save(); });
}

void TFormEdit::setTextBytes(const QByteArray &bytes)
{
    RichEdit1->setUtf8(isValidUtf8(bytes));
    RichEdit1->setEolMode(eolModeFor(firstLineEnd(bytes)));
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    RichEdit1->SendScintilla(QsciScintilla::SCI_CLEARALL);
    // Room to type into: without it the first key in a big file copies the whole text and its
    // styles into a larger buffer, tens of milliseconds for a file of some megabytes.
    constexpr qsizetype roomToType = 1 << 20;
    RichEdit1->SendScintilla(QsciScintilla::SCI_ALLOCATE,
                             static_cast<unsigned long>(bytes.size() + roomToType));
    RichEdit1->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                             bytes.constData());
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
    RichEdit1->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    // The caret and the view go to the start without scrolling to the caret, which would lay
    // its line out at once, before it is coloured: a line of megabytes in one colour measures
    // slowly, and is laid out again once coloured.
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, 0UL);
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 0UL);
}

QByteArray TFormEdit::textBytes() const
{
    const long length = RichEdit1->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto *text = static_cast<const char *>(
        RichEdit1->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

bool TFormEdit::hasRealChanges() const
{
    return RichEdit1->SendScintilla(QsciScintilla::SCI_GETMODIFY) != 0;
}

QMdiSubWindow *TFormEdit::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TFormEdit::bringForward()
{
    QMdiSubWindow *window = subWindow();
    if (window->isMinimized())
        window->showNormal();
    window->mdiArea()->setActiveSubWindow(window);
}

bool TFormEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RichEdit1->viewport()) {
        // Files dropped from a file manager open in windows of their own, not as text here.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
            || event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                if (event->type() == QEvent::Drop)
                    m_host->openFiles(files);
                return true;
            }
        }
    } else if (watched == RichEdit1 && event->type() == QEvent::KeyRelease) {
        RichEdit1KeyUp();
    }
    return QWidget::eventFilter(watched, event);
}

void TFormEdit::RichEdit1KeyUp()
{
    setModified(true);
}

void TFormEdit::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TFormEdit::FormClose(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closing();
    m_host->ShowStatus(QStringLiteral("Window destroyed."));
}
