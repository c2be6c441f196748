# A killed session loses nothing: after typing into a named and an untitled document, SIGKILL;
# the next start offers both, Recover brings them back byte for byte as unsaved changes, and the
# files on disk were never touched.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
unset XDG_STATE_HOME
recovery="$HOME/.local/state/ostrel/recovery"
printf 'int x;\n' > "$sandbox/game.c"
start_ostrel "$sandbox/game.c"
activate "$main_window"
keys alt+f n # File > New
xdotool type --delay 30 'untitled text'
keys ctrl+F6
xdotool type --delay 30 '/* mine */'
wait_for "two journals" sh -c '[ "$(ls "$1"/*.journal 2>/dev/null | wc -l)" -eq 2 ]' - "$recovery"
# A journal may have been written while typing went on: wait for the one of the whole text.
wait_for "the journals of all that was typed" sh -c \
    'grep -q "untitled text" "$1"/*.journal && grep -q "/\* mine \*/" "$1"/*.journal' - "$recovery"
kill -KILL "$ostrel_pid"
wait "$ostrel_pid" 2>/dev/null || true
[ "$(cat "$sandbox/game.c")" = 'int x;' ] || fail "the file changed on disk: $(cat "$sandbox/game.c")"

printf 'other\n' > "$sandbox/other.c"
start_ostrel "$sandbox/other.c"
question=$(wait_window '^Ostrel$')
activate "$question"
answer "$question" Return # Recover
activate "$main_window"
# Three windows, in an order the journals' timing decides: each is saved (the untitled one
# through Save As) and closed.
stamps() { stat -c %.9Y "$sandbox/game.c" "$sandbox/other.c"; }
saved_or_asked() { # stamps before
    [ "$(stamps)" != "$1" ] || window_shown '^Save As$'
}
for _ in 1 2 3; do
    before=$(stamps)
    keys F2
    wait_for "F2 to save or to ask for a name" saved_or_asked "$before"
    save_as=$(find_window '^Save As$')
    if [ -n "$save_as" ]; then
        activate "$save_as"
        xdotool type --delay 20 "$sandbox/untitled.c"
        answer "$save_as" Return
        activate "$main_window"
    fi
    keys ctrl+F4
    no_window '^Ostrel$'
done
wait_for "game.c saved" sh -c '[ "$(cat "$1")" = "/* mine */int x;" ]' - "$sandbox/game.c"
wait_for "the untitled document saved" sh -c '[ "$(cat "$1")" = "untitled text" ]' - "$sandbox/untitled.c"
[ "$(cat "$sandbox/other.c")" = other ] || fail "other.c holds: $(cat "$sandbox/other.c")"
# Saved documents keep no journal; the old session's are gone.
wait_for "no journal left" sh -c '[ -z "$(ls "$1"/*.journal 2>/dev/null)" ]' - "$recovery"
activate "$main_window"
keys ctrl+q
wait_exit 0
[ -z "$(ls "$recovery" 2>/dev/null)" ] || fail "left in the recovery folder: $(ls "$recovery")"
echo PASS
