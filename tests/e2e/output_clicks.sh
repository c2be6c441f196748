# A click on a diagnostic in the Output pane follows it; Shift or Ctrl and a click select lines
# there instead, and the active editor stays, on the real program under a window manager.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir "$src"
printf 'int a;\n' > "$src/a.c"
printf 'nop\n' > "$src/b.s"
# The compiler reports the error from its second run on, in place of a plain line in the first:
# what changes in the pane between the two runs is the diagnostic's row.
cat > "$sandbox/cc" <<'TOOL'
#!/bin/sh
if [ -e "$0.ran" ]; then echo "$(basename "$1")(1): Error: boom"; else echo "checking $1"; fi
touch "$0.ran"
exit 1
TOOL
chmod +x "$sandbox/cc"
printf 'pcecc=%s\n' "$sandbox/cc" > "$sandbox/ostrel.ini"

expect_saved() { # file that F2 must rewrite
    before=$(mtime "$1")
    keys F2
    wait_for "F2 to save $1" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$1" "$before"
}
click_line() { # diagnostic or exit (the row below), modifier keys if any
    below=0
    [ "$1" = exit ] && below=$diagnostic_height
    shift
    click_at "$diagnostic_x $((diagnostic_y + below))" "$@"
}

start_ostrel "$src/b.s" "$src/a.c"
activate "$main_window"
still_picture "$sandbox/start.ppm"
keys F9
changed_picture "$sandbox/start.ppm" "$sandbox/before.ppm"
keys F9
# The diagnostic's row, selected after the run: all of it is drawn anew.
changes=$(output_changes "$sandbox/before.ppm")
read -r diagnostic_x diagnostic_y diagnostic_height <<ROW
$changes
ROW
keys ctrl+F6
expect_saved "$src/b.s"

# A click on the exit line, then Shift and a click on the diagnostic select both lines; b.s
# stays active.
click_line exit
click_line diagnostic shift
keys ctrl+c
copied=$(copied_over "")
[ "$(printf '%s\n' "$copied" | head -n 1)" = "a.c(1): Error: boom" ] || fail "Shift+click on the diagnostic selected: $copied"
[ "$(printf '%s\n' "$copied" | wc -l)" -eq 2 ] || fail "Shift+click on the diagnostic selected: $copied"
expect_saved "$src/b.s"
click_line diagnostic ctrl
expect_saved "$src/b.s"

# A plain click follows the diagnostic to a.c.
click_line diagnostic
expect_saved "$src/a.c"
keys ctrl+q
wait_exit 0
echo PASS
