#pragma once

#include <QCoreApplication>
#include <QTimer>

// Ends the program's event loop should a test fail to end it in time, so that a failing test
// fails at once instead of hanging until CTest's timeout.
class LoopGuard
{
public:
    explicit LoopGuard(int milliseconds = 5000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_fired = true;
            QCoreApplication::exit(1);
        });
        m_timer.start(milliseconds);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};
