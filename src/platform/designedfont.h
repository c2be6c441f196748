#pragma once

#include <QFont>

// The font the windows are laid out for: the system's sans-serif face at 8 points at 96 dpi,
// 11 pixels. Fixed boxes and panels (the status line's 50-pixel panels, the dialogs' labels)
// assume it, so it is given in pixels, whatever the screen's dots per inch.
QFont designedFont();
