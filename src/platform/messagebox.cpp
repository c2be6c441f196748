#include "platform/messagebox.h"

#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHook &hook()
{
    static MessageBoxHook current;
    return current;
}

SaveQuestionHook &questionHook()
{
    static SaveQuestionHook current;
    return current;
}
} // namespace

void setMessageBoxHook(MessageBoxHook newHook)
{
    hook() = std::move(newHook);
}

void showMessageBox(const QString &text, const QString &caption, MessageIcon icon)
{
    if (hook()) {
        hook()({text, caption, icon});
        return;
    }
    QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Warning,
                    caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void setSaveQuestionHook(SaveQuestionHook hook)
{
    questionHook() = std::move(hook);
}

SaveAnswer askSaveChanges(const QString &caption)
{
    if (questionHook())
        return questionHook()(caption);
    QMessageBox box(QMessageBox::Warning, applicationTitle(),
                    QStringLiteral("Save changes to %1?").arg(caption),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
    }
}
