# The whole road with the real cc65: F9 on a program with an error, F8 to the error's line, fix it
# there, F2, F9 again; the image is made. Skipped when cc65 is not installed.
. "$(dirname "$0")/common.inc"

if ! command -v cc65 >/dev/null || ! command -v ld65 >/dev/null; then
    echo "SKIP: cc65 is not installed (apt-get install cc65)"
    exit 77
fi

make_sandbox "$1"
printf 'pcecc=%s/packaging/ostrel-cc65-c\r\n' "$OSTREL_SOURCE_DIR" > "$sandbox/ostrel.ini"
mkdir "$sandbox/my games"
game="$sandbox/my games/game.c"
printf 'int main(void)\n{\n    undefined_thing = 1;\n    return 0;\n}\n' > "$game"
start_ostrel "$game"
focus "$main_window"

keys F9
caught_up # the tool has ended
[ ! -e "$sandbox/my games/game.pce" ] || fail "an image was made from a program with an error"

# F8 puts the caret at the start of the reported line; "//" typed there comments it out.
focus "$main_window"
keys F8
xdotool type --delay 40 '//'
keys F2
wait_for "the fix to be saved" grep -q '^//    undefined_thing = 1;$' "$game"

keys F9
wait_for "the image" test -s "$sandbox/my games/game.pce"
keys ctrl+q
wait_exit 0
echo PASS
