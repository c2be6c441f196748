#pragma once

#include "core/callstack.h"

#include <QDockWidget>

class QListWidget;

// The call stack at a pause: one row a frame, the function and the line of the call, the PC's
// own frame on top. Activating a row asks for its line.
class CallStackDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit CallStackDock(QWidget *parent = nullptr);

    void showFrames(const QList<CallFrame> &frames);
    void showNote(const QString &text);
    QStringList lines() const;

signals:
    void placeWanted(const SourcePlace &place);

private:
    QListWidget *m_list;
    QList<CallFrame> m_frames;
};
