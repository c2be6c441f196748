#pragma once

#include <QString>

// Where Ostrel keeps what it remembers between sessions, apart from the tool commands:
// $XDG_STATE_HOME/ostrel, normally ~/.local/state/ostrel. Not created here.
QString stateFolder();
