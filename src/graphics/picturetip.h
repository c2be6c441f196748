#pragma once

#include <QFrame>

struct PictureLine;
class QLabel;

// The small pane shown while the mouse rests on a directive line: the picture in the console's
// colours with the line's region framed and cut into units, and what it takes.
class PictureTip : public QFrame
{
    Q_OBJECT

public:
    explicit PictureTip(QWidget *parent = nullptr);

    void showLine(const PictureLine &line, const QPoint &globalPosition);

    QString text() const;

private:
    QLabel *m_picture;
    QLabel *m_text;
};

// What the pane says about the line, one fact a line.
QString describePictureLine(const PictureLine &line);
