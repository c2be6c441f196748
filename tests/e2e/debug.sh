# Debugging on the real program under a window manager, with the fake emulator of tests/support
# set as an emulator command named geargrafx: Ctrl+G and Ctrl+B put a breakpoint on line 6 of
# the toolchain's tutorial, F5 starts the emulator and stops there, F10 steps to line 7 by a
# breakpoint of its own, Ctrl+F2 ends the emulator with its process group, whose child ignores
# SIGTERM as under a wrapper script; a second F5 and Ctrl+Q end it too. Each step is proven from
# what the fake emulator received.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src"
fixtures="$OSTREL_SOURCE_DIR/tests/fixtures/pce-toolchain"
cp "$fixtures/tutorial1.c" "$fixtures/tutorial1.sym" "$src/"
head -c 16384 /dev/zero > "$src/tutorial1.pce"
# Built after the source was written: F5 compiles nothing.
touch -d '1 minute' "$src/tutorial1.pce" "$src/tutorial1.sym"
ln -s "$OSTREL_SOURCE_DIR/tests/support/fake_geargrafx.py" "$sandbox/geargrafx"
printf 'emu0=mednafen\nemu1=%s\n' "$sandbox/geargrafx" > "$sandbox/ostrel.ini"
log="$sandbox/received.log"
export FAKE_GEARGRAFX_LOG="$log" FAKE_GEARGRAFX_CHILD=ignore-term

received() { [ -f "$log" ] && grep -c -F "$1" "$log" || true; }
has_received() { [ "$(received "$1")" -ge "$2" ]; }
# Ended: no such process, or a zombie waiting for whoever reaps orphans.
gone() { ! kill -0 "$1" 2>/dev/null || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
emulator_gone() {
    set -- $(sed -n '1s/^pid //p' "$log")
    [ $# -eq 2 ] && gone "$1" && gone "$2"
}

start_ostrel "$src/tutorial1.c"
activate "$main_window"

keys ctrl+g 6 Return ctrl+b F5
wait_for "the breakpoint on line 6 by its ROM offset" \
    has_received '"arguments":{"address":"2B5D","execute":true,"memory_area":"rom"}' 1
wait_for "the registers read at the stop" has_received get_huc6280_status 1

keys F10
wait_for "a source step to line 7" \
    has_received '"arguments":{"address":"2B65","execute":true,"memory_area":"rom"}' 1
wait_for "the registers read at line 7" has_received get_huc6280_status 2

keys ctrl+F2
wait_for "the emulator and its group to end at Stop debugging" emulator_gone

# Quit during a session ends the emulator too.
rm "$log"
keys F5
wait_for "a second session to stop at line 6" has_received get_huc6280_status 1
keys ctrl+q
wait_exit 0
wait_for "the emulator and its group to end at Quit" emulator_gone
echo PASS
