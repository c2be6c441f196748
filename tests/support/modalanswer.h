#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <functional>

// Opens a modal window with `open` and hands it to `answer` from inside the window's own event
// loop, as a user would answer it. True when a modal window showed up and the answer closed it.
// A window that the answer leaves open is closed here, so that a failing test cannot hang.
inline bool answerModal(const std::function<void()> &open, const std::function<void(QWidget *)> &answer)
{
    bool shown = false;
    bool closedByAnswer = false;
    QTimer timer;
    // Looked for until it shows: `open` may turn the event loop a few times before it opens it.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer.stop();
        shown = true;
        // A window manager gives the new window the keyboard; the offscreen platform leaves that
        // to whoever shows it.
        modal->activateWindow();
        if (QTest::qWaitFor([&] { return modal && modal->isActiveWindow(); }))
            answer(modal);
        // Some answers take effect a moment later (a mnemonic animates its button's click).
        closedByAnswer = QTest::qWaitFor([&] { return !modal || !modal->isVisible(); }, 2000);
        if (!closedByAnswer && modal) {
            modal->close();
            // One that refuses to close is hidden: that too ends its event loop.
            if (modal && modal->isVisible())
                modal->hide();
        }
    });
    timer.start(10);
    open();
    return shown && closedByAnswer;
}
