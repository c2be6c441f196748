// The main window's File commands and the protection of unsaved work.
#include "editing/formedit.h"
#include "platform/application.h"
#include "core/exception.h"
#include "core/filestore.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
const QString openFilter = QStringLiteral(
    "C files (*.c)|*.c|Assembler files (*.s, *.asm)|*.s;*.asm|All files (*.*)|*.*");
} // namespace

void TForm1::New1Click(QObject *)
{
    new TFormEdit(this);
    ShowStatus(QStringLiteral("New window created."));
}

TFormEdit *TForm1::openFile(const QString &fileName)
{
    checkReadable(fileName); // a FIFO, device or too large a file leaves no window behind
    auto *editor = new TFormEdit(this);
    const QByteArray bytes = readWholeFile(fileName);
    // The caption chooses the highlighting. Chosen while the text is still empty, it colours
    // only what comes into view; chosen afterwards, it would colour the whole file at once.
    editor->setCaption(fileName);
    editor->setTextBytes(bytes);
    editor->Untitled = false;
    return editor;
}

void TForm1::openFiles(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames)
        runGuarded([&] { openFile(QFileInfo(fileName).absoluteFilePath()); });
}

void TForm1::Open1Click(QObject *)
{
    OpenDialog1.Filter = openFilter;
    if (!OpenDialog1.Execute(this))
        return;
    openFile(OpenDialog1.FileName);
}

bool TForm1::saveDocumentAs(TFormEdit *editor)
{
    if (!SaveDialog1.Execute(this))
        return false;
    const QString fileName = SaveDialog1.FileName;
    // The probe creates, empties and truncates nothing: a failed save never costs a file.
    if (!canOpenForWriting(fileName)) {
        showMessageBox(QStringLiteral("Can't open file to write in it"), QStringLiteral("Save file error"),
                       MessageIcon::Warning);
        return false;
    }
    editor->saveText(fileName);
    editor->Untitled = false;
    editor->setCaption(fileName);
    return true;
}

bool TForm1::saveDocument(TFormEdit *editor)
{
    if (editor->Untitled)
        return saveDocumentAs(editor);
    editor->saveText(editor->Caption());
    editor->Modified = false;
    return true;
}

void TForm1::SaveAs1Click(QObject *)
{
    if (TFormEdit *editor = activeEditor())
        saveDocumentAs(editor);
}

void TForm1::Save1Click(QObject *)
{
    TFormEdit *editor = activeEditor();
    if (!editor)
        return;
    saveDocument(editor);
    UpdateModifiedIndicator();
}

void TForm1::Close1Click(QObject *)
{
    if (QMdiSubWindow *window = mdiArea()->currentSubWindow())
        window->close(); // the editor window shows "Window destroyed." when it goes
    else
        ShowStatus(QStringLiteral("Window destroyed."));
}

bool TForm1::mayDiscard(TFormEdit *editor)
{
    if (!editor->hasRealChanges())
        return true;
    mdiArea()->setActiveSubWindow(editor->subWindow());
    switch (askSaveChanges(editor->Caption())) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Save:
        break;
    }
    bool saved = false;
    runGuarded([&] { saved = saveDocument(editor); });
    return saved;
}

bool TForm1::mayQuit()
{
    const QList<QMdiSubWindow *> windows = mdiArea()->subWindowList();
    return std::all_of(windows.begin(), windows.end(), [this](QMdiSubWindow *window) {
        auto *editor = qobject_cast<TFormEdit *>(window->widget());
        return !editor || mayDiscard(editor);
    });
}
