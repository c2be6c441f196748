#pragma once

#include "toolrun/runningdialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

// When armed, presses Stop in the Running window once it shows, as a user who gave up waiting
// would; the run's own event loop keeps the timer going.
class PressStop
{
public:
    explicit PressStop(bool armed)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<RunningDialog *>(QApplication::activeModalWidget())) {
                dialog->stopButton()->click();
                m_timer.stop();
            }
        });
        if (armed)
            m_timer.start(50);
    }

private:
    QTimer m_timer;
};
