#pragma once

#include "support/testhooks.h"
#include "shell/form1.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <memory>

inline QAction *findAction(const TForm1 &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// The text of a panel of the status line: 0 "mode", 1 the Modified indicator, 2 the messages.
inline QString panelText(const TForm1 &window, int index)
{
    return window.findChild<QLabel *>(QStringLiteral("Panel%1").arg(index))->text();
}

// The one main-window fixture of the widget tests: a main window, made but not yet shown, with
// every seam answered by the test. The window goes before the seams do.
class MainWindowFixture : public TestHooks
{
public:
    MainWindowFixture() : m_window(std::make_unique<TForm1>()) {}
    ~MainWindowFixture() { m_window.reset(); }

    TForm1 *window() const { return m_window.get(); }

    bool show()
    {
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    // As after a click on it: a window manager would make the shown window active.
    bool activate()
    {
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    QAction *action(const char *name) const { return findAction(*m_window, name); }
    void trigger(const char *name) const
    {
        QAction *found = action(name);
        if (!found)
            qFatal("no action %s", name);
        found->trigger();
    }
    QString panel(int index) const { return panelText(*m_window, index); }
    QString status() const { return panel(2); }

private:
    std::unique_ptr<TForm1> m_window;
};
