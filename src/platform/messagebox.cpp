/*
 * Shows the application's modal questions and message boxes, each parented to the active window.
 * Every question is captioned with the application title, while showMessageBox uses the caption it
 * is given. Each function first asks its own test seam. While a hook is set, the hook gets the
 * question or subject, and its answer is returned without showing any window.
 */
#include "platform/messagebox.h"

#include "core/testseam.h"
#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
using MessageBoxSeam = TestSeam<struct MessageBoxTag, void(const MessageBoxRequest &)>;
using SaveQuestionSeam = TestSeam<struct SaveQuestionTag, SaveAnswer(const QString &)>;
using ConfirmSeam = TestSeam<struct ConfirmTag, bool(const QString &)>;
using PutOffSeam = TestSeam<struct PutOffTag, PutOffAnswer(const QString &)>;
} // namespace

void setConfirmHook(ConfirmHook hook)
{
    ConfirmSeam::set(std::move(hook));
}

bool confirm(const QString &question, const QString &goOnButton, const QString &stopButton)
{
    // The hook sees only the question, not the button texts.
    if (const ConfirmHook &hook = ConfirmSeam::hook())
        return hook(question);
    QMessageBox box(QMessageBox::Warning, applicationTitle(), question, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *goOn = box.addButton(goOnButton, QMessageBox::AcceptRole);
    // Cancel is the safe answer; a named stop button (Discard) is the one that loses something.
    if (stopButton.isEmpty()) {
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    } else {
        box.addButton(stopButton, QMessageBox::RejectRole);
        box.setDefaultButton(goOn);
    }
    box.exec();
    return box.clickedButton() == goOn;
}

void setPutOffHook(PutOffHook hook)
{
    PutOffSeam::set(std::move(hook));
}

PutOffAnswer askOrPutOff(const QString &question, const QString &goOnButton, const QString &discardButton,
                         const QString &laterButton)
{
    if (const PutOffHook &hook = PutOffSeam::hook())
        return hook(question);
    QMessageBox box(QMessageBox::Warning, applicationTitle(), question, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *goOn = box.addButton(goOnButton, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(discardButton, QMessageBox::DestructiveRole);
    // Escape and the close box click the escape button: the one that loses nothing.
    box.setEscapeButton(box.addButton(laterButton, QMessageBox::RejectRole));
    box.setDefaultButton(goOn);
    box.exec();
    if (box.clickedButton() == goOn)
        return PutOffAnswer::GoOn;
    // Anything other than the two buttons, including Escape through the later button, answers
    // Later.
    return box.clickedButton() == discard ? PutOffAnswer::Discard : PutOffAnswer::Later;
}

void setMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxSeam::set(std::move(hook));
}

void showMessageBox(const QString &text, const QString &caption, MessageIcon icon)
{
    if (const MessageBoxHook &hook = MessageBoxSeam::hook()) {
        hook({text, caption, icon});
        return;
    }
    // Only Critical gives a critical box; the other icon shows as a warning.
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Warning,
                    caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void setSaveQuestionHook(SaveQuestionHook hook)
{
    SaveQuestionSeam::set(std::move(hook));
}

namespace {
SaveAnswer askSave(const QString &subject, const QString &question)
{
    if (const SaveQuestionHook &hook = SaveQuestionSeam::hook())
        return hook(subject);
    QMessageBox box(QMessageBox::Warning, applicationTitle(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Save);
    // The platform's texts carry no access keys here: Alt+S and Alt+D answer as in other boxes.
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    // exec returns the clicked standard button; closing the box or pressing Escape falls to the
    // default branch as Cancel.
    switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
    }
}
} // namespace

SaveAnswer askSaveChanges(const QString &caption)
{
    // Example: the caption "main.c" asks "Save changes to main.c?", while the hook receives just
    // "main.c".
    return askSave(caption, QStringLiteral("Save changes to %1?").arg(caption));
}

SaveAnswer askSaveToolCommands(const QString &settingsFile)
{
    // The same question box with other wording; the hook receives the settings file name.
    return askSave(settingsFile, QStringLiteral("Save the tool commands to %1?").arg(settingsFile));
}
