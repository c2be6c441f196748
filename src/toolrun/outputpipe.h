#pragma once

#include "core/filedescriptor.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// The pipe that a tool writes its stdout and stderr into, so that both arrive in the order the
// tool wrote them. This side reads it in large pieces as soon as there is output; the pipe is
// large too, so that a tool printing a flood writes on while the window is busy.
class OutputPipe : public QObject
{
    Q_OBJECT

public:
    explicit OutputPipe(QObject *parent = nullptr);
    ~OutputPipe() override;

    // Makes the pipe; false, with the reason, when the system has none to give.
    bool open(QString *error);
    // The tool's end, to be made its stdout and stderr between fork and exec.
    int writeEnd() const { return m_writeEnd.get(); }
    // Once the tool has started: only the tool and what it starts hold the write end now.
    void closeWriteEnd();
    // After the tool has ended: reads what it left in the pipe, but not what children it left
    // running may go on writing, and closes the pipe.
    void readRestAndClose();

signals:
    // The output exactly as it arrives, in chunks of any size.
    void outputArrived(const QByteArray &bytes);

private:
    // Reads up to `limit` bytes or until the pipe is empty; false once the write end is closed.
    bool read(qsizetype limit);

    FileDescriptor m_readEnd;
    FileDescriptor m_writeEnd;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer; // what the latest read got
};
