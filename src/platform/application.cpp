/*
 * Sets up the application object and turns an escaped Exception into a critical message box.
 * notify catches those thrown while an event is delivered, and runGuarded catches those of one
 * command. mayGoAfter goes through runGuarded, so a save that fails keeps the unsaved work.
 */
#include "platform/application.h"

#include "core/exception.h"
#include "platform/messagebox.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Not the display name: Qt would append it to every window title.
    setApplicationName(QStringLiteral("ostrel"));
    setApplicationVersion(QStringLiteral(OSTREL_VERSION));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &error) {
        showException(error);
        // The event counts as unhandled once its Exception has been shown.
        return false;
    }
}

QString applicationTitle()
{
    return QStringLiteral("Ostrel");
}

void showException(const Exception &error)
{
    showMessageBox(error.message() + QLatin1Char('.'), applicationTitle(), MessageIcon::Critical);
}

void runGuarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const Exception &error) {
        showException(error);
    }
}

bool mayGoAfter(SaveAnswer answer, const std::function<bool()> &save)
{
    switch (answer) {
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Save:
        break;
    }
    // Stays false if save throws.
    bool saved = false;
    runGuarded([&] { saved = save(); });
    return saved;
}
