# Nothing that Ostrel starts outlives a SIGKILL of Ostrel: neither a debug session's emulator (the
# fake of tests/support, its child ignoring SIGTERM as under a wrapper script) started by F5, nor
# a compiler started by F9 whose child ignores SIGTERM, nor Ostrel's own guard.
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
# A compiler that never ends, with a child: both shrug off SIGTERM.
cat > "$sandbox/slowcc" <<'TOOL'
#!/bin/sh
trap '' TERM
sleep 300 &
echo "$$ $!" > "$(dirname "$0")/slowcc.pids"
wait
TOOL
chmod +x "$sandbox/slowcc"
printf 'emu0=%s\npcecc=%s\n' "$sandbox/geargrafx" "$sandbox/slowcc" > "$sandbox/ostrel.ini"
log="$sandbox/received.log"
export FAKE_GEARGRAFX_LOG="$log" FAKE_GEARGRAFX_CHILD=ignore-term

# Ended: no such process, or a zombie waiting for whoever reaps orphans.
gone() { ! kill -0 "$1" 2>/dev/null || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
all_gone() { # file with the pids in its first line, after words to skip
    set -- $(head -n 1 "$1" | tr -cs '0-9' ' ')
    [ $# -eq 2 ] && gone "$1" && gone "$2"
}
# The program and its guard, a fork of it, run the copy in the sandbox.
nothing_of_ostrel_left() {
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" != "$sandbox/ostrel" ] || return 1
    done
}
kill_ostrel() {
    kill -KILL "$ostrel_pid"
    wait "$ostrel_pid" 2>/dev/null || true
}

start_ostrel "$src/tutorial1.c"
activate "$main_window"
keys F5
wait_for "the emulator to load the image" grep -q load_media "$log"
kill_ostrel
wait_for "the emulator and its child to end with Ostrel" all_gone "$log"
wait_for "Ostrel's guard to end" nothing_of_ostrel_left

start_ostrel "$src/tutorial1.c"
activate "$main_window"
keys F9
wait_for "the compiler to start" test -s "$sandbox/slowcc.pids"
kill_ostrel
wait_for "the compiler and its child to end with Ostrel" all_gone "$sandbox/slowcc.pids"
wait_for "Ostrel's guard to end" nothing_of_ostrel_left
echo PASS
