# Out of the box: installed into a staging root, the program finds the system-wide default tool
# commands and, with Debian's cc65, F9 makes the image of a C program with no setting typed.
# Runs as a normal user, for whom the installed program's folder cannot be written. Skipped when
# cc65 is not installed or when not root (root is needed to act as another user).
. "$(dirname "$0")/common.inc"

if ! command -v cc65 >/dev/null || ! command -v ld65 >/dev/null; then
    echo "SKIP: cc65 is not installed (apt-get install cc65)"
    exit 77
fi
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
    echo "SKIP: needs root and runuser to run the program as an unprivileged user"
    exit 77
fi
build=$(cd "$(dirname "$1")/.." && pwd)
make_sandbox "$1"
chmod 755 "$sandbox"
stage="$sandbox/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
work="$sandbox/work"
mkdir "$work"
cp "$OSTREL_SOURCE_DIR/tests/fixtures/hello-pce.c" "$work/hello.c"
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$HOME/.Xauthority"
chown -R nobody "$HOME" "$work"

as_nobody() { # command... (with start=exec, in place of the calling shell)
    ${start:-} runuser -u nobody -- env HOME="$HOME" XDG_RUNTIME_DIR="$HOME" XDG_CONFIG_HOME= \
        XDG_CONFIG_DIRS="$stage/etc/xdg" PATH="$stage/usr/bin:$PATH" XAUTHORITY="$HOME/.Xauthority" "$@"
}
# The server must take the other user's connections before the program is judged on them.
if ! wait_until 10 as_nobody xdpyinfo >/dev/null 2>&1; then
    echo "the X server at $DISPLAY refuses user nobody" >&2
    exit 75
fi
(cd "$work" && start=exec as_nobody "$stage/usr/bin/ostrel" "$work/hello.c") &
ostrel_pid=$!
main_window=$(wait_window '^Ostrel IDE$')
focus "$main_window"
keys F9
wait_for "the image" test -s "$work/hello.pce"
keys ctrl+q
wait_exit 0
[ ! -e "$HOME/.config/ostrel/ostrel.ini" ] || fail "settings were written without being asked"
echo PASS
