# Start, type into the first editor window, save the options, quit.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
printf 'pcecc=cl65 -t pce\r\n; my comment\r\nemu0=/usr/games/mednafen\r\n' > "$sandbox/ostrel.ini"
start_ostrel

focus "$main_window"
xdotool type --delay 30 'int main(void) { return 0; }'
keys alt+o s

expected=$(printf 'emu0=/usr/games/mednafen\r\nemu1=\r\nemu2=\r\nemu3=\r\nemu4=\r\npcecc=cl65 -t pce\r\npceas=\r\n')
for _ in $(seq 50); do
    [ "$(cat "$sandbox/ostrel.ini")" = "$expected" ] && break
    sleep 0.1
done
[ "$(cat "$sandbox/ostrel.ini")" = "$expected" ] || fail "settings file holds: $(cat -A "$sandbox/ostrel.ini")"

keys ctrl+q
wait_exit 0
echo "PASS"
