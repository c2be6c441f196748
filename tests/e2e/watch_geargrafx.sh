# Watching the game's data in the real Geargrafx, in a program that make builds with the real
# hucc -gC: Shift+F9 on `score` adds it to the Watch, a breakpoint on its line stops the game and
# the work RAM is read there; Break on write from the editor's context menu, the line breakpoint
# taken away, and F5: the game stops again, on the line whose code adds to score. Each stop is
# read from the emulator's answers (the emulator runs behind a wrapper that copies them to a log)
# and placed with the symbol file the build wrote.
# Skipped unless geargrafx, hucc and pceas are on the PATH and PCE_INCLUDE names hucc's headers
# (none of them is in Debian: see the README's toolchain section).
. "$(dirname "$0")/common.inc"

require_real_debugging_tools

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src"
cp "$OSTREL_SOURCE_DIR/tests/fixtures/watch/watch.c" "$src/"
printf 'watch.pce: watch.c\n\thucc -gC watch.c\n' > "$src/Makefile"
export PCE_PCEAS="$(command -v pceas)" XDG_STATE_HOME="$sandbox/state"
use_recorded_geargrafx

# The line of watch.c whose code holds the PC of the last registers the emulator sent, placed in
# the bank that the PC's physical address names; empty when none.
line_of_last_pc() {
    python3 - "$answers" "$src/watch.sym" <<'PY'
import json, sys
registers = None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    try:
        answer = json.loads(json.loads(line)["result"]["content"][0]["text"])
    except (ValueError, KeyError, IndexError, TypeError):
        continue
    if isinstance(answer, dict) and "physical_PC" in answer:
        registers = answer
if registers is None:
    sys.exit(0)
pc, bank = int(registers["PC"], 16), int(registers["physical_PC"], 16) >> 13
files, section = {}, None
for text in open(sys.argv[2], encoding="latin-1").read().splitlines():
    if text.startswith("["):
        section = text.strip()
        continue
    fields = text.split()
    if section == "[source-files]" and len(fields) == 2:
        files[fields[0]] = fields[1].strip('"')
    elif section == "[bank-to-source]" and len(fields) == 3:
        start_bank, start = (int(part, 16) for part in fields[0].split(":"))
        length = int(fields[1], 16) & 0x7FFFFFFF
        where = fields[2].split(":")
        if (start_bank == bank and start <= pc < start + length
                and files.get(where[0].zfill(4)) == "watch.c"):
            print(int(where[1], 16))
            break
PY
}
stops() { [ -f "$answers" ] && grep -c physical_PC "$answers" || true; }
stopped_on() { # line, stops before
    [ "$(stops)" -gt "$2" ] && [ "$(line_of_last_pc)" = "$1" ]
}
ram_read() { [ -f "$answers" ] && grep -q '\\"data\\"' "$answers"; }

start_ostrel "$src/watch.c"
activate "$main_window"
keys ctrl+F9
wait_until 60 test -s "$src/watch.sym" || fail "Ctrl+F9 did not build the program with its symbols"
caught_up
# Line 36 is "<tab>score += 10;".
keys ctrl+g 3 6 Return Right Right shift+F9 ctrl+b F5
wait_until 30 stopped_on 36 0 || fail "no stop at line 36, the PC on line $(line_of_last_pc)"
wait_until 10 ram_read || fail "the work RAM was not read at the stop"
# The call stack is asked for as the stop is shown, in the same turn that marks the PC's line.
call_stack_read() { [ -f "$answers" ] && grep -q '\\"depth\\"' "$answers"; }
wait_until 10 call_stack_read || fail "the call stack was not read at the stop"

# The stop put the caret at the line's start. Break on write, from the context menu; the line's
# breakpoint taken away; the game goes on and stops where it adds to score.
before=$(stops)
keys Right Right Menu
wait_for "the context menu" popup_shown
keys Up Up Return ctrl+b F5
wait_until 30 stopped_on 36 "$before" || fail "Break on write did not stop at line 36, the PC on line $(line_of_last_pc)"
[ -z "${OSTREL_E2E_PICTURE:-}" ] || { activate "$main_window"; import -window root "$OSTREL_E2E_PICTURE"; }
keys ctrl+q
wait_exit 0
echo PASS
