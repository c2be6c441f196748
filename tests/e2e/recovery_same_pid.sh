# A killed session is offered back even when the next start has the same process number, as in a
# container: each start runs as process 1 of a PID namespace of its own.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
unshare --pid --fork --kill-child true 2>/dev/null || { echo "SKIP: no PID namespaces here"; exit 77; }
start_window_manager
unset XDG_STATE_HOME
recovery="$HOME/.local/state/ostrel/recovery"
# Killing unshare kills the program too (--kill-child).
start_as_process_one() {
    (cd "$sandbox" && exec unshare --pid --fork --kill-child ./ostrel "$@") &
    ostrel_pid=$!
    main_window=$(wait_window '^Ostrel IDE$')
}

printf 'int x;\n' > "$sandbox/game.c"
start_as_process_one "$sandbox/game.c"
activate "$main_window"
xdotool type --delay 30 '/* mine */'
wait_for "the journal of what was typed" sh -c 'grep -q "/\* mine \*/" "$1"/*.journal' - "$recovery"
kill -KILL "$ostrel_pid"
wait "$ostrel_pid" 2>/dev/null || true
wait_for "the killed program's window gone" sh -c '[ -z "$(xdotool search --onlyvisible --name "^Ostrel IDE$")" ]'

start_as_process_one "$sandbox/game.c"
question=$(wait_window '^Ostrel$')
activate "$question"
keys Return # Recover
activate "$main_window"
# The recovered document is the active window: save it and close both.
keys F2
wait_for "game.c saved" sh -c '[ "$(cat "$1")" = "/* mine */int x;" ]' - "$sandbox/game.c"
keys ctrl+q
wait_exit 0
[ -z "$(ls "$recovery"/*.journal 2>/dev/null)" ] || fail "journals left: $(ls "$recovery")"
echo PASS
