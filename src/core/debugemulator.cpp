/*
 * Finds the emulator command that runs Geargrafx, turns it into the program and arguments that
 * start it as a stdio server, and checks a reported version against minimumEmulatorVersion.
 * debugEmulatorCommand builds on debugEmulatorIndex, and the version test compares major, minor
 * and patch in that order.
 */
#include "core/debugemulator.h"

#include "core/shellwords.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Only the program's file name counts, lowercased and without ".exe": "C:/Tools/GearGrafx.exe" and
// "/usr/bin/geargrafx" both match, whatever the arguments.
bool isGeargrafx(const QString &command)
{
    const QString program = commandProgram(command);
    if (program.isEmpty())
        return false;
    QString name = QFileInfo(program).fileName().toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name == QLatin1String("geargrafx");
}
} // namespace

int debugEmulatorIndex(const ToolCommands &commands)
{
    for (int i = 0; i < int(commands.EmuPath.size()); ++i)
        if (isGeargrafx(commands.EmuPath[i]))
            return i;
    return -1;
}

QStringList debugEmulatorCommand(const ToolCommands &commands)
{
    const int index = debugEmulatorIndex(commands);
    QString command = index >= 0 ? singleLineCommand(commands.EmuPath[index]).trimmed() : QStringLiteral("geargrafx");
    // The flag must follow a blank and end at a blank or the line's end, so "--mcp-routers" stays.
    static const QRegularExpression router(QStringLiteral("\\s+--mcp-(?:enable-)?router(?=\\s|$)"));
    command.remove(router);
    const InterpreterCall call = interpreterCall(QStringLiteral("exec ") + command + QStringLiteral(" --mcp-stdio"));
    return QStringList{call.program} + call.arguments;
}

bool isEmulatorVersionSupported(const QString &version)
{
    static const QRegularExpression numbers(QStringLiteral("^\\s*[vV]?(\\d{1,6})\\.(\\d{1,6})(?:\\.(\\d{1,6}))?"));
    const QRegularExpressionMatch match = numbers.match(version);
    if (!match.hasMatch())
        return false;
    // A missing patch part captures empty and reads as 0: "1.8" counts as 1.8.0.
    const int parts[3] = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    // The first part that differs decides: 1.7.18 passes at the patch part (18 > 8), 1.6.99 fails
    // at the minor part; all equal is supported.
    for (int i = 0; i < 3; ++i)
        if (parts[i] != minimumEmulatorVersion[i])
            return parts[i] > minimumEmulatorVersion[i];
    return true;
}

QString emulatorDownloadHint()
{
    return QStringLiteral("Debugging needs Geargrafx %1.%2.%3 or later: get it from "
                          "https://github.com/drhelius/Geargrafx/releases and set one of the emulator "
                          "commands of Option \u25B8 Preferences to it")
        .arg(minimumEmulatorVersion[0])
        .arg(minimumEmulatorVersion[1])
        .arg(minimumEmulatorVersion[2]);
}
