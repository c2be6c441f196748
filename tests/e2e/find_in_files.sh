# Find in files on the real program under a window manager: Ctrl+Shift+F from the editor opens
# the panel on the file's project with the keyboard in its text, Return finds, F8 goes to the
# first result and then the next. Each jump is proven from outside: text typed at the caret and
# saved with F2 must land in the right file, on the right line, at the match.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
game="$sandbox/game"
mkdir -p "$game/lib"
printf 'all:\n\ttrue\n' > "$game/Makefile"
printf '#include "lib/ship.h"\n\nint main(void)\n{\n    return 0;\n}\n' > "$game/main.c"
printf '/* the ship */\n\nint  speed_ship = 2;\n' > "$game/lib/ship.c"
printf '#define SHIP 1\nextern int speed_ship;\n' > "$game/lib/ship.h"

line() { sed -n "$2p" "$1"; }
has_line() { [ "$(line "$1" "$2")" = "$3" ]; }
saved() { # file, line number, text: F2 writes the active document
    keys F2
    wait_for "line $2 of $1 to read: $3" has_line "$1" "$2" "$3"
}

start_ostrel "$game/main.c"
activate "$main_window"
still_picture "$sandbox/editor.ppm"
keys ctrl+shift+f
changed_picture "$sandbox/editor.ppm" "$sandbox/panel.ppm"
xdotool type --delay 60 'speed_ship'
still_picture "$sandbox/typed.ppm"
keys Return
changed_picture "$sandbox/typed.ppm" "$sandbox/results.ppm"

# The panel's keys leave the menu bar's letters alone: Alt+F from its field opens the File menu,
# where the third item saves.
before=$(mtime "$game/main.c")
keys alt+f Down Down Return
wait_for "the File menu's Save to save main.c" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$game/main.c" "$before"

# The walk takes lib/ship.c first; the caret lands on the match, not at the line's start.
keys F8
xdotool type --delay 80 'zz'
saved "$game/lib/ship.c" 3 "int  zzspeed_ship = 2;"
keys F8
xdotool type --delay 80 'yy'
saved "$game/lib/ship.h" 2 "extern int yyspeed_ship;"
has_line "$game/main.c" 1 '#include "lib/ship.h"' || fail "main.c changed: $(line "$game/main.c" 1)"

keys ctrl+q
wait_exit 0
echo PASS
