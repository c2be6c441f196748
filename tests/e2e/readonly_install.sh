# A system-wide installation: a normal user cannot write the settings file beside the program,
# so Save options writes the user's own ~/.config/ostrel/ostrel.ini, and the next start reads
# it. Needs root to act as another user.
. "$(dirname "$0")/common.inc"

if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root and runuser to run the program as an unprivileged user"
    exit 77
fi
folder=$(mktemp -d)
home=$(mktemp -d)
ostrel_pid=""
trap 'kill "$ostrel_pid" 2>/dev/null || true; rm -rf "$folder" "$home"' EXIT
cp "$1" "$folder/ostrel"
chmod 755 "$folder" "$folder/ostrel"
# The other user needs the X server's key too.
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$home/.Xauthority"
chown -R nobody "$home"

start_as_nobody() {
    (cd "$home" && exec runuser -u nobody -- env HOME="$home" XDG_RUNTIME_DIR="$home" \
        XDG_CONFIG_HOME= XDG_CONFIG_DIRS="$home/no-defaults" XAUTHORITY="$home/.Xauthority" "$folder/ostrel") &
    ostrel_pid=$!
    main_window=$(wait_window '^Ostrel IDE$')
    focus "$main_window"
}

start_as_nobody
# Option > Preferences, the C compiler's field, OK; then Option > Save options.
keys ctrl+o
options=$(wait_window '^Options$')
focus "$options"
xdotool type --delay 20 'my-cc -t pce'
answer "$options" Return
focus "$main_window"
keys alt+o s
user_file="$home/.config/ostrel/ostrel.ini"
wait_for "the user's settings file" test -f "$user_file"
grep -q '^pcecc=my-cc -t pce' "$user_file" || fail "the user's file holds: $(cat "$user_file")"
[ ! -e "$folder/ostrel.ini" ] || fail "a settings file was written beside the program"
no_window '^Ostrel$'
keys ctrl+q
wait_exit 0

# The next start reads it: saved again, it still holds the command, and Quit asks nothing.
rm "$user_file"
printf 'pcecc=my-cc -t pce\r\n' > "$home/.config/ostrel/ostrel.ini"
chown nobody "$user_file"
start_as_nobody
written=$(mtime "$user_file")
keys alt+o s
wait_for "the settings saved again" sh -c '[ "$(stat -c %.9Y "$1")" != "$2" ]' - "$user_file" "$written"
grep -q '^pcecc=my-cc -t pce' "$user_file" || fail "the next start did not read the user's file: $(cat "$user_file")"
keys ctrl+q
wait_exit 0
echo PASS
