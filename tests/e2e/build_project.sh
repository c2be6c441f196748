# A whole project with Debian's real make: Ctrl+F9 builds a two-folder project whose error lies in
# the subfolder, F8 follows make's directory lines to it, the fix typed there is saved by the
# next Ctrl+F9, which makes the image, and Shift+F1 starts that image.
. "$(dirname "$0")/common.inc"

if ! command -v make >/dev/null; then
    echo "SKIP: make is not installed (apt-get install make)"
    exit 77
fi

make_sandbox "$1"
start_window_manager
game="$sandbox/my game"
mkdir -p "$game/lib"
# A fake compiler: reports the first line starting with "oops" as the compilers do, else writes its
# output file.
cat > "$sandbox/fakecc" <<'TOOL'
#!/bin/sh
echo "$1" >> "$(dirname "$0")/cc.log"
line=$(grep -n '^oops' "$1" | head -n 1 | cut -d: -f1)
if [ -n "$line" ]; then
    echo "$1($line): Error: Undefined symbol: 'oops'"
    exit 1
fi
echo built > "$2"
TOOL
# The emulator writes down what it was asked to start.
cat > "$sandbox/emu" <<'TOOL'
#!/bin/sh
printf '%s\n' "$1" > "$(dirname "$0")/emu.log"
TOOL
chmod +x "$sandbox/fakecc" "$sandbox/emu"
printf 'all:\n\t$(MAKE) -C lib\n\t../fakecc main.c game.pce\n' > "$game/Makefile"
printf 'all:\n\t../../fakecc util.c util.o\n' > "$game/lib/Makefile"
printf 'int main(void)\n{\n}\n' > "$game/main.c"
util="$game/lib/util.c"
printf 'int util;\noops;\n' > "$util"
printf 'emu0=%s\n' "$sandbox/emu" > "$sandbox/ostrel.ini"

start_ostrel "$game/main.c" "$util"
activate "$main_window"
keys ctrl+F6 # main.c active: the project is found from a file that reports nothing
keys ctrl+F9
wait_for "make to compile util.c" grep -q '^util.c$' "$sandbox/cc.log"
caught_up # make has ended: had it gone on to main.c, the image would be there now
[ ! -e "$game/game.pce" ] || fail "an image was made from a project with an error"

# F8 leads to the error's line in the subfolder; "//" typed there comments the error out. Back in
# main.c (lib/util.c would build lib's own Makefile, the nearest), Ctrl+F9 saves the fix in the
# other window before make runs.
keys F8
xdotool type --delay 40 '//'
keys ctrl+F6 ctrl+F9
wait_for "the fix to be saved" grep -q '^//oops;$' "$util"
wait_for "the image" test -s "$game/game.pce"

# From main.c, which has no image of its own, Shift+F1 starts the project's.
keys shift+F1
wait_for "Shift+F1 to start the image" test -s "$sandbox/emu.log"
[ "$(cat "$sandbox/emu.log")" = "$game/game.pce" ] || fail "the emulator started $(cat "$sandbox/emu.log")"
keys ctrl+q
wait_exit 0
echo PASS
