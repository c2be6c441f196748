# Debugging in the real Geargrafx, in a project that make builds with the real hucc: Ctrl+F9
# builds the toolchain's tutorial with -gC, a breakpoint on line 6 (Ctrl+G, Ctrl+B), F5 starts
# the emulator and stops there; F10 stops at line 7; a breakpoint on line 9 and F5 continue to
# it; Ctrl+F2 ends the emulator. A second session ends when the emulator's window is closed, a
# third when Ostrel is killed, which takes the emulator with it. Each stop is read from the
# emulator's answers (the emulator runs behind a wrapper that copies them to a log) and checked
# against the symbol file the compile wrote.
# Skipped unless geargrafx, hucc and pceas are on the PATH and PCE_INCLUDE names hucc's headers
# (none of them is in Debian: see the README's toolchain section).
. "$(dirname "$0")/common.inc"

require_real_debugging_tools

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src"
cp "$OSTREL_SOURCE_DIR/tests/fixtures/pce-toolchain/tutorial1.c" "$src/"
# As the toolchain's own examples do, make finds hucc and the variables it needs in its
# environment.
printf 'tutorial1.pce: tutorial1.c\n\thucc -gC tutorial1.c\n' > "$src/Makefile"
export PCE_PCEAS="$(command -v pceas)"
use_recorded_geargrafx

# The logical address the symbol file gives to the first code of a line of tutorial1.c.
line_address() { # line
    python3 - "$src/tutorial1.sym" "$1" <<'PY'
import sys
files, section = {}, None
for text in open(sys.argv[1], encoding="latin-1").read().splitlines():
    if text.startswith("["):
        section = text.strip()
        continue
    fields = text.split()
    if section == "[source-files]" and len(fields) == 2:
        files[fields[0]] = fields[1].strip('"')
    # bank:address, flags (code has the top bit), file:line:column, in hexadecimal.
    elif section == "[bank-to-source]" and len(fields) == 3:
        where = fields[2].split(":")
        if (int(fields[1], 16) & 0x80000000 and files.get(where[0].zfill(4)) == "tutorial1.c"
                and int(where[1], 16) == int(sys.argv[2])):
            print("$" + fields[0].split(":")[1].upper())
            break
PY
}

# The PC of the last registers the emulator sent, from the JSON inside each tool's answer.
last_pc() {
    python3 - "$answers" <<'PY'
import json, sys
pc = ""
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    try:
        text = json.loads(line)["result"]["content"][0]["text"]
        registers = json.loads(text)
    except (ValueError, KeyError, IndexError, TypeError):
        continue
    if isinstance(registers, dict) and "physical_PC" in registers:
        pc = "$" + registers["PC"].upper()
print(pc)
PY
}

stopped_at() { # address
    [ -f "$answers" ] && [ "$(last_pc)" = "$1" ]
}

start_ostrel "$src/tutorial1.c"
activate "$main_window"
keys ctrl+F9
wait_until 60 test -s "$src/tutorial1.sym" || fail "Ctrl+F9 did not build the program with its symbols"
caught_up # the build has ended and its window is gone
keys ctrl+g 6 Return ctrl+b F5
line6=$(line_address 6)
line7=$(line_address 7)
line9=$(line_address 9)
[ -n "$line6" ] && [ -n "$line7" ] && [ -n "$line9" ] || fail "the symbol file has no code for lines 6, 7 and 9"
wait_until 30 stopped_at "$line6" || fail "no stop at line 6 ($line6), PC $(last_pc)"
emulator=$(pgrep -n -x geargrafx) || fail "no emulator process"

keys F10
wait_until 30 stopped_at "$line7" || fail "F10 did not stop at line 7 ($line7), PC $(last_pc)"

keys ctrl+g 9 Return ctrl+b F5
wait_until 30 stopped_at "$line9" || fail "F5 did not continue to line 9 ($line9), PC $(last_pc)"

# Ostrel came to the front at each stop, for the step keys; F5 with no breakpoint ahead lets the
# game run on, and brings its window forward with the keyboard.
game_active() {
    [ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" = "$emulator" ]
}
game_active && fail "the emulator's window kept the keyboard at a stop"
keys F5
wait_until 10 game_active || fail "F5 left the running game under Ostrel"
activate "$main_window"
keys ctrl+F2
wait_until 10 process_gone "$emulator" || fail "Stop debugging left the emulator running"

: > "$answers"
keys F5
wait_until 30 stopped_at "$line6" || fail "no stop at line 6 in a second session, PC $(last_pc)"
emulator=$(pgrep -n -x geargrafx) || fail "no emulator process in the second session"
activate "$(find_window '^Geargrafx')"
keys alt+F4 # closed by the window manager, as its close box does
wait_until 10 process_gone "$emulator" || fail "the emulator did not end when its window was closed"

# Ostrel killed in a third session: the emulator and the wrapper that started it go with it.
activate "$main_window"
: > "$answers"
keys F5
wait_until 30 stopped_at "$line6" || fail "no stop at line 6 in a third session, PC $(last_pc)"
emulator=$(pgrep -n -x geargrafx) || fail "no emulator process in the third session"
kill -KILL "$ostrel_pid"
wait_until 10 process_gone "$emulator" || fail "the emulator outlived a SIGKILL of Ostrel"
echo PASS
