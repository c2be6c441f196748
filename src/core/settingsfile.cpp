/*
 * Names, reads and writes the settings file. SettingsFileName derives its path, lookupSetting
 * scans its lines through forEachSettingLine for one key, readSettings applies the emulator,
 * compiler and assembler values to ToolCommands, and formatSettings writes those values back under
 * the same keys.
 */
#include "core/settingsfile.h"

#include "core/pathnames.h"
#include "core/rawtext.h"
#include "core/shellwords.h"

QString SettingsFileName(const QString &executablePath)
{
    const qsizetype dot = extensionDot(executablePath);
    // With no extension dot, ".ini" is appended; with one, everything from the dot on is replaced.
    return (dot < 0 ? executablePath : executablePath.left(dot)) + QStringLiteral(".ini");
}

namespace {
// Calls visit(name, value) for each line holding a '=', in file order, until it returns true.
template<typename Visit>
void forEachSettingLine(const QByteArray &fileText, Visit visit)
{
    // Text from the first NUL byte on is never scanned.
    const qsizetype nul = fileText.indexOf('\0');
    const qsizetype end = nul < 0 ? fileText.size() : nul;
    // The byte order mark some editors write before UTF-8 text is no part of the first name.
    qsizetype lineStart = fileText.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (lineStart < end) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < end && fileText[lineEnd] != '\r' && fileText[lineEnd] != '\n')
            ++lineEnd;
        const QByteArrayView line(fileText.constData() + lineStart, lineEnd - lineStart);
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && visit(line.first(equals), line.sliced(equals + 1)))
            return;
        // Passes the line end, one byte for CR or LF and two for CR LF, so "a=1\r\nb=2" yields two
        // lines with no empty line between them.
        lineStart = lineEnd + 1;
        if (lineEnd + 1 < end && fileText[lineEnd] == '\r' && fileText[lineEnd + 1] == '\n')
            ++lineStart;
    }
}

QString settingText(const QByteArray &bytes)
{
    return decodeRawText(bytes);
}
} // namespace

QByteArray lookupSetting(const QByteArray &fileText, const QByteArray &key)
{
    QByteArray found;
    forEachSettingLine(fileText, [&](QByteArrayView name, QByteArrayView value) {
        // Names are compared whole, in any letter case and untrimmed, so "emu0 =x" does not match
        // "emu0".
        if (name.compare(key, Qt::CaseInsensitive) != 0)
            return false;
        found = value.toByteArray();
        return true;
    });
    return found;
}

void readSettings(const QByteArray &fileText, ToolCommands &commands)
{
    for (int i = 0; i < 5; ++i) {
        const QByteArray value = lookupSetting(fileText, "emu" + QByteArray::number(i));
        if (!value.isEmpty())
            commands.EmuPath[i] = settingText(value);
    }
    commands.CcPath = settingText(lookupSetting(fileText, "pcecc"));
    commands.AsPath = settingText(lookupSetting(fileText, "pceas"));
}

QByteArray formatSettings(const ToolCommands &commands)
{
    QByteArray text;
    const auto line = [&text](const QByteArray &key, const QString &value) {
        // Line breaks in a value become blanks before encoding, so each value takes exactly one
        // line.
        text += key + '=' + encodeRawText(singleLineCommand(value)) + "\r\n";
    };
    for (int i = 0; i < 5; ++i)
        line("emu" + QByteArray::number(i), commands.EmuPath[i]);
    line("pcecc", commands.CcPath);
    line("pceas", commands.AsPath);
    return text;
}
