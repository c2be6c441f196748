# Watching the game's data on the real program under a window manager, with the fake emulator of
# tests/support as the emulator: Shift+F9 on `score` adds it to the Watch dock and keeps it for
# the project; F5 stops on the breakpoint and the work RAM is read there; the editor's context
# menu, opened from the keyboard, sets a break on write over score's two bytes. Each step is
# proven from what the program kept or the fake emulator received; a picture shows the dock.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src"
fixtures="$OSTREL_SOURCE_DIR/tests/fixtures/watch"
cp "$fixtures/watch.c" "$fixtures/watch.s" "$fixtures/watch.sym" "$src/"
head -c 16384 /dev/zero > "$src/watch.pce"
# Built after the source was written: F5 compiles nothing.
touch -d '1 minute' "$src/watch.pce" "$src/watch.sym"
ln -s "$OSTREL_SOURCE_DIR/tests/support/fake_geargrafx.py" "$sandbox/geargrafx"
printf 'emu0=mednafen\nemu1=%s\n' "$sandbox/geargrafx" > "$sandbox/ostrel.ini"
log="$sandbox/received.log"
export FAKE_GEARGRAFX_LOG="$log" FAKE_GEARGRAFX_RAM="2FD:2A 00" XDG_STATE_HOME="$sandbox/state"
watches="$XDG_STATE_HOME/ostrel/watches.json"

received() { if [ -f "$log" ]; then grep -c -F "$1" "$log" || true; else echo 0; fi; }
has_received() { [ "$(received "$1")" -ge "$2" ]; }
# The project's kept watches (or data breakpoints) include the expression.
kept() { # watches or dataBreakpoints, expression
    [ -f "$watches" ] && python3 - "$watches" "$src" "$1" "$2" <<'PY'
import json, sys
kept = json.load(open(sys.argv[1])).get(sys.argv[2], {}).get(sys.argv[3], [])
sys.exit(0 if any(sys.argv[4] in (entry if isinstance(entry, str) else entry.get("expression")) for entry in kept) else 1)
PY
}

start_ostrel "$src/watch.c"
activate "$main_window"

# Line 36 is "<tab>score += 10;": the caret goes into the name.
keys ctrl+g 3 6 Return Right Right
keys shift+F9
wait_for "Shift+F9 to keep score as a watch of the project" kept watches score

keys ctrl+b F5
wait_for "the stop on line 36" has_received get_huc6280_status 1
wait_for "the work RAM read at the stop" has_received '"name":"read_memory"' 2
# The call stack is asked for as the stop is shown, in the same turn that marks the PC's line.
wait_for "the stop shown" has_received '"name":"get_call_stack"' 1

# The stop put the caret at the start of the line. The context menu from the keyboard, then its
# Break on write.
keys Right Right Menu
wait_for "the context menu" popup_shown
# Its last two items are Break on write and Break on read; the editor's Redo shares the r.
keys Up Up Return
wait_for "a break on write over score's bytes" \
    has_received '"end_address":"02FE","memory_area":"wram","read":false,"start_address":"02FD","write":true' 1
kept dataBreakpoints score || fail "the data breakpoint was not kept for the project"

# For a look by a person: OSTREL_E2E_PICTURE=shot.png keeps a picture of the screen.
[ -z "${OSTREL_E2E_PICTURE:-}" ] || import -window root "$OSTREL_E2E_PICTURE"
keys ctrl+q
wait_exit 0
echo PASS
