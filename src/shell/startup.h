#pragma once

// Creates the program's windows in their order and runs the event loop until the main window
// closes. An Exception that escapes start-up is shown and ends the program before the main
// window is ever shown. Returns the program's exit code.
int runOstrel();
