# Every menu key and the MDI keys, from each place the focus can be (an editor, the Output
# pane, the find bar's field, the go-to-line bar's field, the MDI area without an editor), on
# the real program under a window manager; and the open dialog's memory of its filter.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir "$src"
printf 'int a;\n' > "$src/a.c"
printf 'nop\n' > "$src/b.s"
printf 'int c;\n' > "$src/c.c"
# One fake tool for every field: it logs its role and file; the C compiler reports an error.
log="$sandbox/tools.log"
cat > "$sandbox/tool" <<TOOL
#!/bin/sh
role=\$1
shift
echo "\$role \$*" >> "$log"
[ "\$role" = cc ] && echo "\$(basename "\$1")(1): Error: boom" && exit 1
[ "\$role" = emu ] && echo "emulator ready"
exit 0
TOOL
chmod +x "$sandbox/tool"
printf 'pcecc=%s cc\npceas=%s as\nemu0=%s emu\n' "$sandbox/tool" "$sandbox/tool" "$sandbox/tool" > "$sandbox/ostrel.ini"
: > "$log"

logged() { grep -qxF "$1" "$log"; }
expect_window() { # name pattern, closing key (Escape when none); activates the window and closes it
    window=$(wait_window "$1")
    activate "$window"
    answer "$window" "${2:-Escape}"
}
# Save rewrites the active document's file: which file changed tells which window was active.
expect_saved() { # file that F2 must rewrite
    before=$(mtime "$1")
    keys F2
    wait_for "F2 to save $1" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$1" "$before"
}
# A click on a line of the pane that is no link gives the pane the focus.
click_output_pane() {
    click_at "$output_row"
}

start_ostrel "$src/a.c" "$src/b.s"
activate "$main_window"

# From an editor (b.s, the last opened, is active).
still_picture "$sandbox/start.ppm"
keys F9
wait_for "F9 to assemble b.s" logged "as $src/b.s"
changed_picture "$sandbox/start.ppm" "$sandbox/before.ppm"
keys shift+F1
wait_for "Shift+F1 to run b.pce" logged "emu $src/b.pce"
# The emulator's line and the exit line come where the assembler's run had its exit line.
changes=$(output_changes "$sandbox/before.ppm")
output_row=$(printf '%s\n' "$changes" | head -n 1 | cut -d ' ' -f 1,2)
keys ctrl+F6
expect_saved "$src/a.c"
keys ctrl+a
expect_window '^About this IDE' alt+f # Fermer
keys ctrl+o
expect_window '^Options$'

# From the Output pane.
click_output_pane
keys ctrl+F6
expect_saved "$src/b.s"
click_output_pane
keys F9
wait_for "F9 from the Output pane" sh -c '[ "$(grep -c "^as " "$1")" -eq 2 ]' - "$log"
click_output_pane
keys ctrl+a
expect_window '^About this IDE' alt+f # Fermer
# Whole lines are selected with Shift and the arrow keys, and the copy key copies them, not the
# Edit menu's Copy from the editor.
click_output_pane
keys End shift+Up ctrl+c
copied=$(copied_over "")
[ "$(printf '%s\n' "$copied" | wc -l)" -eq 2 ] || fail "Ctrl+C in the Output pane copied: $copied"
printf '%s\n' "$copied" | tail -n 1 | grep -q '^Exited with code 0 after ' || fail "Ctrl+C in the Output pane copied: $copied"
click_output_pane
keys F3
expect_window '^Open$'

# From the find bar's field: Ctrl+A is the About box, the clipboard keys are the field's.
activate "$main_window"
keys ctrl+f
xdotool type --delay 30 'nop'
keys shift+Home ctrl+c
[ "$(copied_over "$copied")" = nop ] || fail "Ctrl+C in the find field copied: $(clipboard)"
keys ctrl+a
expect_window '^About this IDE' alt+f # Fermer
keys ctrl+F6
expect_saved "$src/a.c"
keys ctrl+F6 ctrl+f F9
wait_for "F9 from the find field" sh -c '[ "$(grep -c "^as " "$1")" -eq 3 ]' - "$log"

# From the go-to-line bar's field, F3: the open dialog keeps the filter it was closed with.
keys ctrl+g F3
open_dialog=$(wait_window '^Open$')
activate "$open_dialog"
keys ctrl+a
xdotool type --delay 20 "$src/b.s"
keys Tab Down Return # the type list, "Assembler files", Open
wait_gone "$open_dialog" "the Open dialog"
activate "$main_window"
# The first name that the name box offers for the folder: b.s with the assembler filter still
# chosen, a.c with the C filter.
open_first_offered() {
    open_dialog=$(wait_window '^Open$')
    activate "$open_dialog"
    keys ctrl+a
    xdotool type --delay 20 "$src/"
    wait_for "the names in the folder offered" popup_shown
    keys Down Return Return
    wait_gone "$open_dialog" "the Open dialog"
    activate "$main_window"
}
keys ctrl+g F3
open_first_offered
expect_saved "$src/b.s"
# A cancelled dialog changes nothing: the C filter chosen, then Escape.
keys F3
open_dialog=$(wait_window '^Open$')
activate "$open_dialog"
answer "$open_dialog" Tab Up Escape
activate "$main_window"
keys F3
open_first_offered
expect_saved "$src/b.s"

# Ctrl+F4 from the go-to-line field goes through the window's close: a real change is asked about.
xdotool type --delay 30 'x'
keys ctrl+g ctrl+F4
question=$(wait_window '^Ostrel$')
activate "$question"
answer "$question" alt+d # Discard
# Five windows were open; closing the other four leaves none, and F2 then saves nothing.
activate "$main_window"
keys ctrl+F4 ctrl+F4 ctrl+F4 ctrl+F4
stamps=$(stat -c %.9Y "$src/a.c" "$src/b.s")

# From the MDI area without an editor window, which fills the main window's top part.
click_at "200 120"
keys F2 F9
no_window '^Save As$'
[ "$(stat -c %.9Y "$src/a.c" "$src/b.s")" = "$stamps" ] || fail "F2 saved a file with no editor window open"
[ "$(grep -c . "$log")" -eq 4 ] || fail "F9 without an editor ran a tool: $(cat "$log")"
keys F3
expect_window '^Open$'
keys ctrl+a
expect_window '^About this IDE' alt+f # Fermer
keys ctrl+q
wait_exit 0
echo PASS
