#include "build/commandline.h"

QString quoteForInterpreter(const QString &fileName)
{
#ifdef Q_OS_WIN
    // Best effort for cmd.exe: inside double quotes blanks and & | < > ^ ( ) lose their meaning.
    // Limits: cmd.exe still expands %NAME% inside them, and a '"' or a line break in the name
    // would end the quoting; Windows file names cannot hold either.
    return u'"' + fileName + u'"';
#else
    // Inside single quotes /bin/sh takes every character literally, newlines included; a quote
    // itself is closed, escaped and reopened.
    QString quoted = fileName;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
#endif
}

QString composeCommandLine(const QString &toolCommand, const QString &fileName)
{
    return toolCommand + u' ' + quoteForInterpreter(fileName);
}

InterpreterCall interpreterCall(const QString &commandLine)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("cmd.exe"), {QStringLiteral("/c"), commandLine}};
#else
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine}};
#endif
}

bool isBlankToolCommand(const QString &toolCommand)
{
    return toolCommand.trimmed().isEmpty();
}
