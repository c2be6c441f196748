#pragma once

#include "support/testhooks.h"
#include "editing/editorhost.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "platform/filedialog.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>

// What editor windows need of the window that holds them, without the main window: an MDI
// area in a plain window, the editor windows it holds and the one open path, every seam
// answered by the test (TestHooks), and what the editors asked of their host.
class FakeEditorHost final : public TestHooks, public EditorHost
{
public:
    FakeEditorHost() : m_area(new QMdiArea), m_editors(m_area)
    {
        m_window.setCentralWidget(m_area);
        m_window.resize(800, 600);
        m_editors.setOpenFile([this](const QString &fileName) { return open(fileName); });
    }
    ~FakeEditorHost() { delete m_area; } // the editors go while the seams still answer

    EditorWindows &editorWindows() override { return m_editors; }
    FileDialog &saveDialog() override { return m_saveDialog; }
    void openFiles(const QStringList &fileNames) override { dropped << fileNames; }
    void ShowStatus(const QString &text) override { statuses << text; }
    void modifiedChanged() override { ++modifiedChanges; }

    QMainWindow *window() { return &m_window; }
    // What a status line would show now: the last message.
    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
    bool show()
    {
        m_window.show();
        return QTest::qWaitForWindowExposed(&m_window);
    }
    // As after a click on it: a window manager would make the shown window active.
    bool activate()
    {
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }
    // A new editor window on the file, as the main window's one open path makes it: no window
    // is left behind when the file cannot be read (an Exception).
    TFormEdit *open(const QString &fileName)
    {
        auto *editor = new TFormEdit(this);
        try {
            editor->load(fileName);
        } catch (...) {
            delete editor->subWindow();
            throw;
        }
        return editor;
    }

    QStringList dropped;  // what openFiles was asked for
    QStringList statuses; // what ShowStatus was told, in order
    int modifiedChanges = 0;

private:
    QMainWindow m_window;
    QMdiArea *m_area;
    EditorWindows m_editors;
    FileDialog m_saveDialog{FileDialog::Mode::Save};
};
