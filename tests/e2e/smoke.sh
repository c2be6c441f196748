# Start, type, save the options, open a file through the real dialog, save it, and quit with
# the unsaved-changes question answered Cancel first and then Save.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
printf 'pcecc=cl65 -t pce\r\n; my comment\r\nemu0=/usr/games/mednafen\r\n' > "$sandbox/ostrel.ini"
printf 'int x;\n' > "$sandbox/my game.c"
start_ostrel

focus "$main_window"
xdotool type --delay 30 'int main(void) { return 0; }'
keys alt+o s
expected=$(printf 'emu0=/usr/games/mednafen\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=cl65 -t pce\r\npceas=\r\n')
wait_for "the seven settings lines" sh -c '[ "$(cat "$1")" = "$2" ]' - "$sandbox/ostrel.ini" "$expected"

# F3, a full path typed into the real dialog, Return; then type and F2.
keys F3
open_dialog=$(wait_window '^Open$')
focus "$open_dialog"
xdotool type --delay 20 "$sandbox/my game.c"
answer "$open_dialog" Return
focus "$main_window"
xdotool type --delay 30 '/* hi */'
keys F2
wait_for "the saved file" sh -c '[ "$(cat "$1")" = "/* hi */int x;" ]' - "$sandbox/my game.c"

# The first window still holds unsaved text: Ctrl+Q asks, and Cancel keeps the program.
keys ctrl+q
question=$(wait_window '^Ostrel$')
focus "$question"
answer "$question" Escape

# Ctrl+Q again, Save (the default button), a name in the real save dialog: saved, then ended.
focus "$main_window" 2>/dev/null || fail "Cancel ended the program"
keys ctrl+q
question=$(wait_window '^Ostrel$')
kill -0 "$ostrel_pid" || fail "Cancel ended the program"
focus "$question"
answer "$question" Return
focus "$(wait_window '^Save As$')"
xdotool type --delay 20 "$sandbox/main.c"
keys Return
wait_exit 0
[ "$(cat "$sandbox/main.c")" = 'int main(void) { return 0; }' ] || fail "main.c holds: $(cat "$sandbox/main.c")"
echo "PASS"
