#pragma once

#include "core/toolcommands.h"

#include <QByteArray>
#include <QString>

// The settings file: the executable's path with its extension replaced by ".ini". Only the last
// path component can hold the extension, so "/home/u/.local/bin/ostrel" keeps its settings in
// "/home/u/.local/bin/ostrel.ini", not in "/home/u/.ini".
QString SettingsFileName(const QString &executablePath);

// The value of the first line whose name (the text before its first '=') equals the key in any
// letter case; empty when there is none. A NUL byte ends the text; CR LF, CR and LF end lines; a
// UTF-8 byte order mark before the first line is passed over.
QByteArray lookupSetting(const QByteArray &fileText, const QByteArray &key);

// Applies a settings file to the commands: an empty or missing emulator value keeps what the
// command held, while the compiler and assembler always take their value, empty or not.
void readSettings(const QByteArray &fileText, ToolCommands &commands);

// Exactly seven lines, emu0..emu4, pcecc, pceas, each "key=value" and CR LF; a line break in a
// value is written as a blank.
QByteArray formatSettings(const ToolCommands &commands);
