# A click on a diagnostic in the Output pane follows it; Shift or Ctrl and a click select lines
# there instead, and the active editor stays, on the real program under a window manager.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir "$src"
printf 'int a;\n' > "$src/a.c"
printf 'nop\n' > "$src/b.s"
cat > "$sandbox/cc" <<'TOOL'
#!/bin/sh
echo "$(basename "$1")(1): Error: boom"
exit 1
TOOL
chmod +x "$sandbox/cc"
printf 'pcecc=%s\n' "$sandbox/cc" > "$sandbox/ostrel.ini"

expect_saved() { # file that F2 must rewrite
    before=$(mtime "$1")
    keys F2
    wait_for "F2 to save $1" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$1" "$before"
}
click_line() { # line of the pane from its top, modifier keys if any
    # The pane takes the bottom third of the main window; its lines are at its top: the command,
    # the folder, the diagnostic, the exit line, each 14 pixels high.
    line=$1
    shift
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    xdotool mousemove $((X + 100)) $((Y + HEIGHT * 5 / 6 - 66 + line * 14))
    for key in "$@"; do xdotool keydown "$key"; done
    xdotool click 1
    for key in "$@"; do xdotool keyup "$key"; done
    sleep 0.3
}

start_ostrel "$src/b.s" "$src/a.c"
activate "$main_window"
keys F9
keys ctrl+F6
expect_saved "$src/b.s"

# A click on the exit line, then Shift and a click on the diagnostic select both lines; b.s
# stays active.
click_line 3
click_line 2 shift
keys ctrl+c
copied=$(xclip -o -selection clipboard)
[ "$(printf '%s\n' "$copied" | head -n 1)" = "a.c(1): Error: boom" ] || fail "Shift+click on the diagnostic selected: $copied"
[ "$(printf '%s\n' "$copied" | wc -l)" -eq 2 ] || fail "Shift+click on the diagnostic selected: $copied"
expect_saved "$src/b.s"
click_line 2 ctrl
expect_saved "$src/b.s"

# A plain click follows the diagnostic to a.c.
click_line 2
expect_saved "$src/a.c"
keys ctrl+q
wait_exit 0
echo PASS
