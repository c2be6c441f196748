#pragma once

#include "support/writefaults.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QList>
#include <QStringList>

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
