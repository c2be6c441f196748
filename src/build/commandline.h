#pragma once

#include <QString>
#include <QStringList>

// Quotes one file name for the platform's command interpreter so that the tool receives it as
// exactly one argument, whatever it holds, and the interpreter runs nothing written in it.
QString quoteForInterpreter(const QString &fileName);

// The tool command exactly as typed (it may carry flags and its own quoting), one blank, and the
// quoted file name.
QString composeCommandLine(const QString &toolCommand, const QString &fileName);

// The program and arguments that hand a command line to the command interpreter:
// /bin/sh -c <line> on Unix, cmd.exe /c <line> on Windows.
// On Windows, QProcess joins arguments with the C runtime's quoting (\"), which cmd.exe does not
// read; a runner there has to pass "/c " + line through QProcess::setNativeArguments instead.
struct InterpreterCall
{
    QString program;
    QStringList arguments;
};
InterpreterCall interpreterCall(const QString &commandLine);

// True for an empty or all-blank tool command. Such a command must run nothing: its command line
// would start with the file name and so execute the source file itself.
bool isBlankToolCommand(const QString &toolCommand);
