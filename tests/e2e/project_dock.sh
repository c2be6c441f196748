# The Project dock on the real program under a window manager: Window ▸ Project shows the
# project of the active file with the keyboard in its tree; a file that is not open yet, found by
# typing its name there and opened with Enter, takes a change typed at once and saved with F2.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
project="$sandbox/shmup"
mkdir -p "$project/gfx" "$project/.git"
printf 'all:\n' > "$project/Makefile"
printf 'int score;\n' > "$project/main.c"
printf 'int level;\n' > "$project/level.c"
printf 'x' > "$project/game.pce"
printf 'x' > "$project/.gitignore"

start_ostrel "$project/main.c"
activate "$main_window"
keys alt+w p
# Typed in the tree, the name's first letters select level.c; Enter opens it, with the keyboard.
keys l e v Return
keys slash slash space p Return F2
wait_for "F2 to save level.c opened from the Project dock" grep -q '^// p$' "$project/level.c"
grep -q '^int score;$' "$project/main.c" || fail "main.c changed"
keys ctrl+q
wait_exit 0
echo PASS
