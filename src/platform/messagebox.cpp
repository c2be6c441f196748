#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHook &hook()
{
    static MessageBoxHook current;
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
