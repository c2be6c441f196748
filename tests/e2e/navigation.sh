# Source navigation on the real program under a window manager: completion as typed and on
# Ctrl+Space, F12 on a label defined in an included file, a list for a name defined twice,
# Ctrl+click on a name defined in a file of the assembler's include folder, Ctrl+Shift+O, F1.
# Each jump is proven from outside: text typed at the caret and saved with F2 must land in the
# right file on the right line.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src/lib" "$sandbox/inc"
# The first 40 lines are all the one name, so that a click anywhere in the text at the top of
# the file lands on it.
{
    for _ in $(seq 40); do printf '  read_pad read_pad read_pad read_pad read_pad read_pad read_pad\n'; done
    printf '  .include "lib/defs.inc"\n  .include "pad.inc"\nmain:\n  lda #RATE\n'
} > "$src/main.s"
printf 'SCREEN = $2000\n\nvsync_wait:\n  rts\nRATE = 50\n' > "$src/lib/defs.inc"
printf ';\n;\n;\n;\nread_pad:\n  rts\njoy_state = $20\nRATE = 60\n' > "$sandbox/inc/pad.inc"
printf 'pceas=ca65 -t pce -I %s\n' "$sandbox/inc" > "$sandbox/ostrel.ini"

line() { sed -n "$2p" "$1"; }
has_line() { [ "$(line "$1" "$2")" = "$3" ]; }
saved() { # file, line number, text: F2 writes the active document
    keys F2
    wait_for "line $2 of $1 to read: $3" has_line "$1" "$2" "$3"
}

start_ostrel "$src/main.s"
activate "$main_window"

# Completion comes up after three letters; Return takes the chosen name.
keys ctrl+End
xdotool type --delay 80 '  jsr vsy'
wait_for "the completion list" popup_shown
keys Return
saved "$src/main.s" 45 "  jsr vsync_wait"
# Ctrl+Space puts in the only name that fits, from a file of the include folder.
keys Return
xdotool type --delay 80 'lda jo' # indented like the line above
keys ctrl+space
saved "$src/main.s" 46 "  lda joy_state"

# F12 on the name just typed opens the included file with the caret on the label.
main_saved=$(mtime "$src/main.s")
keys Up End F12
xdotool type --delay 80 'zz'
saved "$src/lib/defs.inc" 3 "zzvsync_wait:"
[ "$(mtime "$src/main.s")" = "$main_saved" ] || fail "F2 after F12 saved main.s, not the included file"

# Several definitions: a list to choose from, where Down and Return take the second.
keys ctrl+F6
keys ctrl+g 4 4 Return End F12
keys Down Return
xdotool type --delay 80 'ww'
saved "$sandbox/inc/pad.inc" 8 "wwRATE = 60"

# Ctrl+click on a name goes to the include folder's file, open by now, on the name's line.
keys ctrl+F6
before=$(mtime "$src/main.s")
keys ctrl+Home F2
wait_for "Ctrl+F6 to bring main.s back" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$src/main.s" "$before"
still_picture "$sandbox/before.ppm"
# Any point of the text at the top of the window lies on the name. The press puts the caret there;
# the jump follows the release, and is what changes the window after it.
xdotool mousemove --window "$main_window" 200 100 keydown ctrl mousedown 1
changed_picture "$sandbox/before.ppm" "$sandbox/pressed.ppm"
xdotool mouseup 1 keyup ctrl
wait_for "Ctrl+click to bring pad.inc to the front" window_changed "$sandbox/pressed.ppm"
xdotool type --delay 80 'yy'
saved "$sandbox/inc/pad.inc" 5 "yyread_pad:"

# Ctrl+Shift+O: typed letters narrow the list, Return goes to the symbol.
keys ctrl+shift+o
xdotool type --delay 80 'joy'
keys Return
xdotool type --delay 80 'qq'
saved "$sandbox/inc/pad.inc" 7 "qqjoy_state = \$20"

# A directive typed whole, with a longer one still in the list: Return ends the line, and does
# not go to the list.
keys ctrl+End
xdotool type --delay 80 'draw .proc'
wait_for "the completion list" popup_shown
keys Return
xdotool type --delay 80 'rts'
saved "$sandbox/inc/pad.inc" 10 "rts"
has_line "$sandbox/inc/pad.inc" 9 "draw .proc" || fail "line 9 of pad.inc reads: $(line "$sandbox/inc/pad.inc" 9)"
keys Return F2 # saved, so that quitting asks nothing

# F1 on an instruction: its help in a tool tip, taller than a one-line note.
tooltip_taller_than() { # height in pixels
    for window in $(xdotool search --onlyvisible --pid "$ostrel_pid" '' 2>/dev/null); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP || continue
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$HEIGHT" -gt "$1" ] && return 0
    done
    return 1
}
keys Up End F1
wait_for "a tool tip with the help on rts" tooltip_taller_than 40

keys ctrl+q
wait_exit 0
echo PASS
