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
