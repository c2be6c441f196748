#include "core/shellwords.h"

#include "core/rawtext.h"

#include <algorithm>

QString quoteForInterpreter(const QString &fileName)
{
    // Inside single quotes /bin/sh takes every character literally, newlines included; a quote
    // itself is closed, escaped and reopened.
    QString quoted = fileName;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString singleLineCommand(const QString &toolCommand)
{
    QString line = toolCommand;
    std::replace_if(line.begin(), line.end(), [](QChar c) { return c == u'\r' || c == u'\n'; }, u' ');
    return line;
}

QString composeCommandLine(const QString &toolCommand, const QString &fileName)
{
    return singleLineCommand(toolCommand) + u' ' + quoteForInterpreter(fileName);
}

InterpreterCall interpreterCall(const QString &commandLine)
{
    if (!holdsRawBytes(commandLine))
        return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine}};
    // Arguments reach the process as UTF-8, which cannot carry bytes that are not UTF-8. They
    // travel as printf's octal escapes instead, and the shell rebuilds the line, then runs it.
    QString format;
    for (const char byte : encodeRawText(commandLine)) {
        const auto value = uchar(byte);
        if (value >= 0x80)
            format += QStringLiteral("\\%1").arg(value, 3, 8, QLatin1Char('0'));
        else if (byte == '\\')
            format += QStringLiteral("\\\\");
        else if (byte == '%')
            format += QStringLiteral("%%");
        else
            format += QLatin1Char(byte);
    }
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("line=$(printf \"$1\"); set --; eval \"$line\""),
             QStringLiteral("sh"), format}};
}

bool isBlankToolCommand(const QString &toolCommand)
{
    return toolCommand.trimmed().isEmpty();
}

namespace {
bool isLiteralForShell(QChar c)
{
    // Letters of any script are plain bytes to the shell; everything else is quoted unless it
    // is known to be inert in every position of a word.
    return c.isLetterOrNumber() || QStringView(u"_@%+:,./-").contains(c);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}
} // namespace

QString quotedForShell(const QString &path)
{
    // A plain path stays as readable as if typed; anything else is quoted the way file names
    // handed to the tools are.
    if (!path.isEmpty() && std::all_of(path.begin(), path.end(), isLiteralForShell))
        return path;
    return quoteForInterpreter(path);
}

QStringList commandWords(const QString &command)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype end = command.size();
    while (true) {
        while (i < end && isBlank(command[i]))
            ++i;
        if (i >= end) // an unclosed quote leaves i one past the end
            return words;
        QString word;
        while (i < end && !isBlank(command[i])) {
            const QChar c = command[i++];
            if (c == QLatin1Char('\'')) {
                while (i < end && command[i] != QLatin1Char('\''))
                    word += command[i++];
                ++i;
            } else if (c == QLatin1Char('"')) {
                while (i < end && command[i] != QLatin1Char('"')) {
                    // Inside double quotes a backslash escapes only these.
                    if (command[i] == QLatin1Char('\\') && i + 1 < end
                        && QStringView(u"$`\"\\").contains(command[i + 1]))
                        ++i;
                    word += command[i++];
                }
                ++i;
            } else if (c == QLatin1Char('\\')) {
                // At the very end the shell keeps the backslash itself.
                word += i < end ? command[i++] : c;
            } else {
                word += c;
            }
        }
        words << word;
    }
}

QString commandProgram(const QString &command)
{
    return commandWords(command).value(0);
}
