#pragma once

#include <QString>
#include <QStringList>

// The program's command line: files to open, or a request for help or the version.
struct Arguments
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QStringList files;
    QString error; // one line, for Action::Error
};

// Parses the arguments after the program name. "--" ends the options, so that a file whose
// name starts with '-' can still be named.
Arguments parseArguments(const QStringList &arguments);

// The help, naming the settings file that start-up reads and the one Save options writes.
QString usageText(const QString &settingsRead, const QString &settingsWritten);
QString versionText();
