#pragma once

#include <QApplication>
#include <functional>

class Exception;

// The application object: its title captions the box that reports an escaped Exception.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    // Last line of defence for an Exception thrown from an event handler of our own.
    bool notify(QObject *receiver, QEvent *event) override;
};

QString applicationTitle();

// Shows an escaped Exception: its message followed by "." in a critical box captioned with the title.
void showException(const Exception &error);

// Runs a command; an Exception ends the command and is shown, and the program carries on.
void runGuarded(const std::function<void()> &command);

// Whether something with unsaved changes may go after the user answered Save, Discard or
// Cancel: Save runs `save`, whose failure is shown and keeps it.
enum class SaveAnswer;
bool mayGoAfter(SaveAnswer answer, const std::function<bool()> &save);
