#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTest>

// True once the event loop has handled everything posted to it before the call, and what that
// posted in turn, `rounds` deep (a layout that changes asks its parent's layout again). A check
// that something does not happen waits for this proof of progress instead of for a time.
inline bool waitForPostedEvents(int rounds = 3)
{
    for (int round = 0; round < rounds; ++round) {
        // Posted last, so handled last; dropped with its receiver should the wait give up.
        QObject marker;
        bool reached = false;
        QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return reached; }))
            return false;
    }
    return true;
}
