# A system-wide installation: a normal user cannot write the settings file beside the program,
# so Save options reports it and writes nothing anywhere else. Needs root to act as another user.
. "$(dirname "$0")/common.inc"

if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root and runuser to run the program as an unprivileged user"
    exit 77
fi
folder=$(mktemp -d)
home=$(mktemp -d)
trap 'kill "$ostrel_pid" 2>/dev/null || true; rm -rf "$folder" "$home"' EXIT
cp "$1" "$folder/ostrel"
chmod 755 "$folder" "$folder/ostrel"
# The other user needs the X server's key too.
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$home/.Xauthority"
chown -R nobody "$home"

(cd "$home" && exec runuser -u nobody -- env HOME="$home" XDG_RUNTIME_DIR="$home" XAUTHORITY="$home/.Xauthority" "$folder/ostrel") &
ostrel_pid=$!
main_window=$(wait_window '^Ostrel IDE$')
focus "$main_window"
keys alt+o s
box=$(wait_window '^Ostrel$')
focus "$box"
keys Return
[ ! -e "$folder/ostrel.ini" ] || fail "a settings file was written"
[ -z "$(find "$home" -name '*.ini')" ] || fail "settings were written elsewhere"
focus "$main_window"
keys ctrl+q
wait_exit 0
echo PASS
