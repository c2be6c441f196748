#include "editing/formedit.h"

#include "editing/bracematching.h"
#include "editing/findbar.h"
#include "editing/gotolinebar.h"
#include "editing/highlighting.h"
#include "editing/linenumbermargin.h"
#include "editing/quietaccessibility.h"
#include "editing/textfont.h"
#include "core/filestore.h"
#include "core/textencoding.h"
#include "shell/form1.h"
#include "ui_formedit.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace {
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

TFormEdit::TFormEdit(TForm1 *owner)
    : ui(std::make_unique<Ui::TFormEdit>()), m_owner(owner), m_caption(newFileCaption)
{
    ui->setupUi(this);
    RichEdit1 = ui->RichEdit1;
    setUpTextControl();
    m_findBar = new FindBar(RichEdit1, this);
    m_goToLineBar = new GoToLineBar(RichEdit1, this);
    ui->ClientLayout->addWidget(m_findBar);
    ui->ClientLayout->addWidget(m_goToLineBar);

    QMdiArea *area = owner->mdiArea();
    QMdiSubWindow *window = area->addSubWindow(this);
    // Closing destroys the window; an MDI child is never just hidden or minimised.
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QSize room = area->viewport()->size();
    if (room.width() > 100 && room.height() > 100)
        window->resize(room * 3 / 4);
    window->show();
    area->setActiveSubWindow(window);
    RichEdit1->setFocus();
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
    // Each line on screen keeps its layout between paints; by default only the caret's line
    // does, and even that one was laid out again at every paint of a line of some megabytes.
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETLAYOUTCACHE, static_cast<unsigned long>(QsciScintilla::SC_CACHE_PAGE));
    new BraceMatching(RichEdit1);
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

void TFormEdit::loadText(const QString &fileName)
{
    setTextBytes(readWholeFile(fileName));
}

void TFormEdit::saveText(const QString &fileName)
{
    writeWholeFile(fileName, textBytes());
    RichEdit1->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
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

bool TFormEdit::isMenuShortcut(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    // The menu's actions are the main window's own children: no need to search every editor.
    const auto actions = m_owner->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return !action->shortcut().isEmpty()
            && action->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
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
                    m_owner->openFiles(files);
                return true;
            }
        }
    } else if (watched == RichEdit1) {
        if (event->type() == QEvent::KeyRelease) {
            RichEdit1KeyUp();
        } else if (event->type() == QEvent::ShortcutOverride
                   && isMenuShortcut(static_cast<QKeyEvent *>(event))) {
            // Leave the key to the menu, as the framework offers keys to the menu first.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormEdit::RichEdit1KeyUp()
{
    Modified = true;
    UpdateModifiedIndicator();
}

void TFormEdit::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TFormEdit::FormClose(QCloseEvent *event)
{
    if (!m_owner->mayDiscard(this)) {
        event->ignore();
        return;
    }
    event->accept();
    m_owner->ShowStatus(QStringLiteral("Window destroyed."));
}
