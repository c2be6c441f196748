#include "graphics/linepictures.h"

#include "core/pathnames.h"
#include "core/sourcelanguage.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "editing/linenotes.h"
#include "graphics/picturetip.h"
#include "platform/application.h"

#include <QCursor>
#include <QEvent>
#include <Qsci/qsciscintilla.h>

LinePictures::LinePictures(EditorWindows &editors, IncludeFolders includeFolders, QObject *parent)
    : QObject(parent), m_editors(editors), m_includeFolders(std::move(includeFolders)),
      m_tip(std::make_unique<PictureTip>())
{
    for (TFormEdit *editor : editors.all())
        attach(editor);
    connect(&editors, &EditorWindows::added, this, &LinePictures::attach);
    connect(&editors, &EditorWindows::fileChanged, this, &LinePictures::check);
    connect(&editors, &EditorWindows::saved, this, &LinePictures::check);
}

LinePictures::~LinePictures() = default;

void LinePictures::attach(TFormEdit *editor)
{
    QsciScintilla *text = editor->RichEdit1;
    connect(text, &QsciScintilla::SCN_DWELLSTART, this,
            [this, editor](int, int x, int y) { runGuarded([&] { showTipAt(editor, x, y); }); });
    connect(text, &QsciScintilla::SCN_DWELLEND, m_tip.get(), &QWidget::hide);
    text->installEventFilter(this);
    // Scintilla ends a rest when the mouse moves within the text, not when it leaves it.
    text->viewport()->installEventFilter(this);
}

PicturePlaces LinePictures::placesOf(TFormEdit *editor) const
{
    return {folderOf(editor->Caption()), m_includeFolders ? m_includeFolders(editor) : QStringList()};
}

QList<PictureLine> LinePictures::pictures(TFormEdit *editor)
{
    // Only sources name pictures; a README or a Makefile is not read for them.
    if (editor->Untitled() || languageOfFile(editor->Caption()) == SourceLanguage::None)
        return {};
    return picturesOfText(editor->RichEdit1->text(), placesOf(editor), m_files);
}

void LinePictures::check(TFormEdit *editor)
{
    setLineNotes(editor->RichEdit1, NoteSource::Pictures, notesOf(pictures(editor), editor->Caption()));
    emit checked(editor);
}

void LinePictures::showTipAt(TFormEdit *editor, int x, int y)
{
    QsciScintilla *text = editor->RichEdit1;
    // Scintilla's rest timer also fires after the mouse left the text.
    if (editor->Untitled() || languageOfFile(editor->Caption()) == SourceLanguage::None ||
        !text->viewport()->rect().contains(text->viewport()->mapFromGlobal(QCursor::pos())))
        return;
    // Anywhere on the line, also past its end, where the dwell names no position.
    const long position = text->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, x, y);
    const int line = int(text->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
    const std::optional<PictureLine> picture = pictureOfLine(text->text(line), line + 1, placesOf(editor), m_files);
    if (!picture)
        return;
    const int lineBottom = int(text->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position)) +
                           int(text->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, line));
    m_tip->showLine(*picture, text->viewport()->mapToGlobal(QPoint(x, lineBottom + 2)));
}

bool LinePictures::eventFilter(QObject *watched, QEvent *event)
{
    // A key, the mouse leaving or the editor losing the keyboard ends the rest.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::Leave:
    case QEvent::Wheel:
        m_tip->hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
