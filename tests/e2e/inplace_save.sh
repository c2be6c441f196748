# A file the user may write in a folder the user may not write (a shared project folder): F2
# saves it in place, since no temporary file can be made beside it. Needs root to act as
# another user.
. "$(dirname "$0")/common.inc"

if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root and runuser to run the program as an unprivileged user"
    exit 77
fi
make_sandbox "$1"
chmod 755 "$sandbox" "$sandbox/ostrel"
shared="$sandbox/shared"
mkdir "$shared"
chmod 755 "$shared"
printf 'int x;\n' > "$shared/game.c"
chown nobody "$shared/game.c" "$HOME"
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$HOME/.Xauthority" && chown nobody "$HOME/.Xauthority"

(cd "$HOME" && exec runuser -u nobody -- env HOME="$HOME" XDG_RUNTIME_DIR="$HOME" \
    XAUTHORITY="$HOME/.Xauthority" "$sandbox/ostrel" "$shared/game.c") &
ostrel_pid=$!
main_window=$(wait_window '^Ostrel IDE$')
focus "$main_window"
xdotool type --delay 30 '/* ok */'
keys F2
wait_for "the file saved in place" sh -c '[ "$(cat "$1")" = "/* ok */int x;" ]' - "$shared/game.c"
no_window '^Ostrel$'
[ "$(ls -A "$shared")" = game.c ] || fail "the shared folder holds: $(ls -A "$shared")"
[ "$(stat -c %U "$shared/game.c")" = nobody ] || fail "the file changed its owner"
keys ctrl+q
wait_exit 0
echo PASS
