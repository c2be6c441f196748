# Bad input on the real program: a FIFO in place of the settings file, a FIFO and /dev/zero
# named on the command line. The main window shows, each file is refused in a box over it,
# Save options onto the FIFO reports the creation error, and Quit ends the program: no wait.
. "$(dirname "$0")/common.inc"
export QT_QPA_PLATFORM=xcb

make_sandbox "$1"
mkfifo "$sandbox/ostrel.ini" "$sandbox/pipe.c"
start_ostrel "$sandbox/pipe.c" /dev/zero

for _ in 1 2; do
    box=$(wait_window '^Ostrel$')
    focus "$box"
    answer "$box" Return
done
focus "$main_window"
keys alt+o s
box=$(wait_window '^Ostrel$')
focus "$box"
answer "$box" Return
[ -p "$sandbox/ostrel.ini" ] || fail "the settings FIFO was replaced"
[ -p "$sandbox/pipe.c" ] || fail "the FIFO named on the command line was replaced"

# Nothing was loaded from the FIFO, so there is nothing to ask about at Quit.
focus "$main_window"
keys ctrl+q
wait_exit 0
echo "PASS"
