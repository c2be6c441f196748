#pragma once

#include <QString>

// A tool command is free text that /bin/sh reads: its program may be quoted, flags may follow.

// The path as one word of the command interpreter: unchanged when it takes every character of it
// literally, otherwise quoted like the file names handed to the tools.
QString quotedForShell(const QString &path);

// The first word of a command as /bin/sh reads it, with its quotes and backslashes resolved:
// the program that the command runs. Empty for a blank command.
QString commandProgram(const QString &command);
