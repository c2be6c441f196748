#pragma once

#include <QString>
#include <functional>

// The application's message box, with a seam so that tests can answer it without a modal loop.
enum class MessageIcon { Warning, Critical };

struct MessageBoxRequest
{
    QString text;
    QString caption;
    MessageIcon icon;
};

void showMessageBox(const QString &text, const QString &caption, MessageIcon icon);

// While a hook is set, showMessageBox hands the request to it instead of showing a window.
using MessageBoxHook = std::function<void(const MessageBoxRequest &)>;
void setMessageBoxHook(MessageBoxHook hook);

// The question asked before a document with real changes goes: Save, Discard or Cancel.
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer askSaveChanges(const QString &caption);

// The question asked at Quit when the tool commands changed since they were loaded or saved.
SaveAnswer askSaveToolCommands(const QString &settingsFile);

// A question with one button that goes on and one that does not (Cancel when not named); true
// for the first. Cancel is the default answer; a named stop button is not.
bool confirm(const QString &question, const QString &goOnButton, const QString &stopButton = QString());
// While a hook is set, confirm takes its answer from the hook, given the question.
using ConfirmHook = std::function<bool(const QString &question)>;
void setConfirmHook(ConfirmHook hook);

// A question that may be put off: a button that goes on (the default), one that throws something
// away, and one that leaves everything as it is for another time. Escape and the close box put
// it off too, so that a stray key never throws anything away.
enum class PutOffAnswer { GoOn, Discard, Later };
PutOffAnswer askOrPutOff(const QString &question, const QString &goOnButton, const QString &discardButton,
                         const QString &laterButton);
// While a hook is set, askOrPutOff takes its answer from the hook, given the question.
using PutOffHook = std::function<PutOffAnswer(const QString &question)>;
void setPutOffHook(PutOffHook hook);

// While a hook is set, the questions take their answer from the hook, given what they are
// about: the document's caption, or the settings file.
using SaveQuestionHook = std::function<SaveAnswer(const QString &caption)>;
void setSaveQuestionHook(SaveQuestionHook hook);
