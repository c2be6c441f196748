#pragma once

#include <QStringList>

// Creates the program's windows in their order and runs the event loop until the main window
// closes. Each named file opens in an editor window of its own; with none, one empty window is
// made. An Exception that escapes start-up is shown and ends the program before the main window
// is ever shown. Returns the program's exit code.
int runOstrel(const QStringList &files = {});
