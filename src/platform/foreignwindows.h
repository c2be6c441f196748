#pragma once

#include <QtGlobal>

// Brings the top-level windows of the processes of a process group forward with the keyboard,
// as a click on one would: the game when the debugger lets it run on, the emulator started in a
// group of its own, maybe behind a wrapper script. Asks the window manager (_NET_ACTIVE_WINDOW)
// on X11, where a window names its process (_NET_WM_PID); elsewhere nothing happens. False when
// no window was found.
bool activateWindowsOfGroup(qint64 processGroup);
