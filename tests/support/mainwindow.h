#pragma once

#include "support/writefaults.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "shell/form1.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <memory>

// Every seam of the program answered by the test instead of a modal window, for as long as this
// lives, and what each was asked recorded: message boxes, the save question, the file dialogs
// and the file store's reads and writes. Untold, a box is only recorded, the question is
// answered Discard, a confirmation is cancelled, a question that may be put off is put off, a
// file dialog is cancelled and every read and write succeeds.
class TestHooks
{
public:
    TestHooks()
    {
        setMessageBoxHook([this](const MessageBoxRequest &request) { boxes << request; });
        setSaveQuestionHook([this](const QString &caption) {
            questions << caption;
            return answers.isEmpty() ? unqueuedAnswer : answers.takeFirst();
        });
        setFileDialogHook([this](const FileDialog &dialog) {
            dialogs << dialog;
            return dialogAnswer;
        });
        setConfirmHook([this](const QString &question) {
            confirmations << question;
            return confirmAnswer;
        });
        setPutOffHook([this](const QString &question) {
            putOffQuestions << question;
            return putOffAnswer;
        });
    }
    ~TestHooks()
    {
        setMessageBoxHook({});
        setSaveQuestionHook({});
        setFileDialogHook({});
        setConfirmHook({});
        setPutOffHook({});
    }
    TestHooks(const TestHooks &) = delete;
    TestHooks &operator=(const TestHooks &) = delete;

    void answerDialogs(bool accepted, const QString &fileName, int filterIndex = 1)
    {
        dialogAnswer = {accepted, fileName, filterIndex};
    }

    QList<MessageBoxRequest> boxes;
    QStringList questions;     // what "Save changes to ...?" and "Save the tool commands to ...?" were asked about
    QList<SaveAnswer> answers; // given in turn; once they are used up, unqueuedAnswer
    SaveAnswer unqueuedAnswer = SaveAnswer::Discard;
    QList<FileDialog> dialogs; // each file dialog as it was shown
    FileDialogAnswer dialogAnswer;
    QStringList confirmations; // the questions with one button that goes on, and Cancel
    bool confirmAnswer = false;
    QStringList putOffQuestions; // the questions that may be put off
    PutOffAnswer putOffAnswer = PutOffAnswer::Later;
    WriteFaults writeFaults;
    ReadFaults readFaults;
};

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
