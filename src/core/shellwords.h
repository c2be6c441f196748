#pragma once

#include <QString>
#include <QStringList>

// Words of the command interpreter (/bin/sh): quoting file names for it, composing the command
// lines handed to it, and reading the program out of a tool command typed by the user.

// Quotes one file name so that the tool receives it as exactly one argument, whatever it holds,
// and the interpreter runs nothing written in it.
QString quoteForInterpreter(const QString &fileName);

// A tool command on one line: each line break (CR or LF) becomes a blank. A command pasted from
// a terminal ends with one; the interpreter would run what follows a break as a command of its
// own, without the file name, and the settings file would read it as a setting of its own.
QString singleLineCommand(const QString &toolCommand);

// The tool command as typed (it may carry flags and its own quoting) but on one line, one blank,
// and the quoted file name.
QString composeCommandLine(const QString &toolCommand, const QString &fileName);

// The program and arguments that hand a command line to the interpreter: /bin/sh -c <line>.
// A line that holds bytes that are not UTF-8 (see rawtext.h) reaches the shell as those bytes.
struct InterpreterCall
{
    QString program;
    QStringList arguments;
};
InterpreterCall interpreterCall(const QString &commandLine);

// True for an empty or all-blank tool command. Such a command must run nothing: its command line
// would start with the file name and so execute the source file itself.
bool isBlankToolCommand(const QString &toolCommand);

// The path as one word of the interpreter: unchanged when it takes every character of it
// literally, otherwise quoted like the file names handed to the tools.
QString quotedForShell(const QString &path);

// The words of a command as /bin/sh splits it, with their quotes and backslashes resolved.
// Expansions ($NAME, globs) are left as written.
QStringList commandWords(const QString &command);

// The first word of a command as /bin/sh reads it, with its quotes and backslashes resolved:
// the program that the command runs. Empty for a blank command.
QString commandProgram(const QString &command);
