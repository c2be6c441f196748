# Recent files on the real program under a window manager: a file opened in one run is the File
# menu's first recent file in the next, which starts with its one empty window as ever; Alt+F
# and 1 open it, proven by a change typed into it and saved with F2. Reopen last session
# (Alt+F, L) brings back the windows that were open at Quit, the active one on top.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
export XDG_STATE_HOME="$sandbox/state"
src="$sandbox/src"
mkdir -p "$src"
printf 'int score;\n' > "$src/game.c"
printf 'int lives;\n' > "$src/lives.c"

start_ostrel "$src/game.c" "$src/lives.c"
activate "$main_window"
keys ctrl+q
wait_exit 0
[ -s "$XDG_STATE_HOME/ostrel/recent.json" ] || fail "the recent files were not kept"

start_ostrel
activate "$main_window"
keys alt+f 1
# The caret at the start of the file opened: a comment typed there, and F2.
keys slash slash space x Return F2
wait_for "F2 to save the recent file opened by Alt+F 1" grep -q '^// x$' "$src/lives.c"

keys alt+f l
# lives.c, active at Quit, is on top; the other window is game.c.
keys ctrl+F6 ctrl+Home slash slash space y Return F2
wait_for "Reopen last session to open game.c again" grep -q '^// y$' "$src/game.c"
keys ctrl+q
wait_exit 0
echo PASS
