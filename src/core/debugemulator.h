#pragma once

#include "core/toolcommands.h"

#include <QString>
#include <QStringList>

// Which emulator a debug session drives, and whether it is recent enough.

// The index of the first of the five emulator commands whose program is Geargrafx, or -1.
int debugEmulatorIndex(const ToolCommands &commands);

// The program and arguments that start the emulator as a JSON-RPC server on stdio: the command
// of debugEmulatorIndex() with its own flags, or `geargrafx` when none is set, then --mcp-stdio,
// handed to the command interpreter as the run commands are, so that ~ and $NAME work as there.
// `exec` keeps the emulator itself the leader of its process group: a crash is its own, not an
// exit code of the shell. Its tool router option is left out: it hides the status and step tools
// behind a search.
QStringList debugEmulatorCommand(const ToolCommands &commands);

// Geargrafx reports its version as "1.7.18" or "v1.7.18"; breakpoints by ROM offset came with 1.7.8.
constexpr int minimumEmulatorVersion[3] = {1, 7, 8};
bool isEmulatorVersionSupported(const QString &version);

// Where to get a recent enough emulator, said when there is none or it is too old.
QString emulatorDownloadHint();
