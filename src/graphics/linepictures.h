#pragma once

#include "graphics/documentpictures.h"

#include <QObject>

#include <functional>
#include <memory>

class EditorWindows;
class PictureTip;
class TFormEdit;

// The pictures behind the directive lines of the open documents: their problems noted under
// the lines when a document is opened or saved, and the picture itself while the mouse rests
// on a line. Pictures are read once while their files stay unchanged.
class LinePictures : public QObject
{
    Q_OBJECT

public:
    // The include folders of a document's compiler or assembler command.
    using IncludeFolders = std::function<QStringList(TFormEdit *editor)>;

    LinePictures(EditorWindows &editors, IncludeFolders includeFolders, QObject *parent = nullptr);
    ~LinePictures() override;

    // The document's directive lines as its text stands now; none for an untitled document.
    QList<PictureLine> pictures(TFormEdit *editor);
    // Checks the document and notes its problems under their lines.
    void check(TFormEdit *editor);

    PictureTip *tip() const { return m_tip.get(); }

signals:
    // The document's lines were checked again (opened or saved).
    void checked(TFormEdit *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(TFormEdit *editor);
    PicturePlaces placesOf(TFormEdit *editor) const;
    void showTipAt(TFormEdit *editor, int x, int y);

    EditorWindows &m_editors;
    IncludeFolders m_includeFolders;
    PictureFiles m_files;
    // A window of its own, over the editors: no widget's child.
    std::unique_ptr<PictureTip> m_tip;
};
