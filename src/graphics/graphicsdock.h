#pragma once

#include "graphics/documentpictures.h"

#include <QDockWidget>
#include <QPointer>

class EditorWindows;
class LinePictures;
class PictureCanvas;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TFormEdit;

// Every picture the active document includes, each line's region drawn on it, and the video
// memory the document's graphics take. A line of the list, or a click on its region, goes to
// the line.
class GraphicsDock : public QDockWidget
{
    Q_OBJECT

public:
    GraphicsDock(EditorWindows &editors, LinePictures &pictures, QWidget *parent = nullptr);

    QString memoryText() const;
    QTreeWidget *list() const { return m_list; }
    PictureCanvas *canvas() const { return m_canvas; }

    // Fills the dock from the active document, when the dock is in view.
    void refresh();

private:
    void showDocument(TFormEdit *editor);
    void showSelected();
    void goToLine(int line);
    QList<PictureLine> linesOfPicture(const QString &path) const;

    EditorWindows &m_editors;
    LinePictures &m_pictures;
    QPointer<TFormEdit> m_editor;
    QList<PictureLine> m_lines;
    QLabel *m_memory;
    QTreeWidget *m_list;
    PictureCanvas *m_canvas;
};

// One picture at a size that fits, with the regions of the lines that take from it; a click on
// a region says which line it belongs to.
class PictureCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit PictureCanvas(QWidget *parent = nullptr);

    void showPicture(const QList<PictureLine> &lines, int highlightedLine);
    // The line whose region holds the point of the canvas, 0 for none.
    int lineAt(const QPoint &point) const;

signals:
    void lineClicked(int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    QList<PictureLine> m_lines;
    int m_highlightedLine = 0;
    double m_scale = 1;
    QImage m_drawn;
};
