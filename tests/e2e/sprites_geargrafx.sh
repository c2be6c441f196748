# The live sprites in the real Geargrafx, on the toolchain's own shmup example built by the real
# hucc for the SuperGrafx: a breakpoint on the line that moves an enemy ship stops the game a few
# frames after the first ship came on; Window ▸ Sprites then reads the second video chip's
# sprites, their pictures and the screen, and the emulator's answer has a ship on the screen.
# Skipped unless geargrafx, hucc and pceas are on the PATH, PCE_INCLUDE names hucc's headers and
# the toolchain's examples lie beside its bin folder (none of them is in Debian).
. "$(dirname "$0")/common.inc"

require_real_debugging_tools
example="$(dirname "$(command -v hucc)")/../examples/hucc/shmup"
if [ ! -f "$example/shmup.c" ]; then
    echo "SKIP: the toolchain's shmup example is not beside its bin folder"
    exit 77
fi

make_sandbox "$1"
start_window_manager
src="$sandbox/shmup"
mkdir -p "$src"
cp "$example"/shmup.c "$example"/*.pcx "$example"/*.png "$src/"
printf 'shmup.sgx: shmup.c\n\thucc -O2 --sgx -fno-recursive -gC shmup.c\n' > "$src/Makefile"
export PCE_PCEAS="$(command -v pceas)" XDG_STATE_HOME="$sandbox/state"
use_recorded_geargrafx

ship_line=$(grep -n 'sgx_spr_set(SHIP_SPRITE + i);' "$src/shmup.c" | sed -n 2p | cut -d: -f1)
[ -n "$ship_line" ] || fail "shmup.c has no line that moves a ship"
stops() { if [ -f "$answers" ]; then grep -c physical_PC "$answers" || true; else echo 0; fi; }
more_stops_than() { [ "$(stops)" -gt "$1" ]; }

start_ostrel "$src/shmup.c"
activate "$main_window"
keys ctrl+F9
wait_until 120 test -s "$src/shmup.sym" || fail "the build wrote no symbol file"
caught_up
# The breakpoint on the ship's line; each F5 runs to the next ship moved, frame after frame,
# until the game's copy of the sprite table has reached the video chip. The emulator's window
# may take the keyboard as it comes up: the keys go to Ostrel's.
keys ctrl+g $(echo "$ship_line" | sed 's/./& /g') Return ctrl+b F5
for stop in 1 2 3 4 5 6; do
    wait_until 60 more_stops_than "$((stop - 1))" || fail "the game did not stop on the ship's line ($stop)"
    activate "$main_window"
    [ "$stop" -eq 6 ] || keys F5
done

before_dock="$sandbox/before.ppm"
still_picture "$before_dock"
keys alt+w s
changed_picture "$before_dock" "$sandbox/sprites.ppm"

# The second chip's sprite list, as the emulator answered it: a ship's pattern ($5500..$58FF)
# on a sprite that lies on the 256-pixel screen.
ship_on_screen() {
    python3 - "$answers" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    try:
        answer = json.loads(json.loads(line)["result"]["content"][0]["text"])
    except (ValueError, KeyError, IndexError, TypeError):
        continue
    if not isinstance(answer, dict) or answer.get("vdc") != 2:
        continue
    for sprite in answer.get("sprites", []):
        vram = int(sprite["vram_address"].lstrip("$"), 16)
        x = int(sprite["sprite_x"].split("(")[1].rstrip(")")) - 32
        y = int(sprite["sprite_y"].split("(")[1].rstrip(")")) - 64
        if 0x5500 <= vram < 0x5900 and -32 < x < 256 and -32 < y < 240:
            sys.exit(0)
sys.exit(1)
PY
}
wait_for "the emulator's sprite list of the second chip with a ship on the screen" ship_on_screen
grep -q '"image"' "$answers" || fail "no sprite picture or screen was read"
if [ -n "${OSTREL_E2E_PICTURES:-}" ]; then cp "$sandbox/sprites.ppm" "$OSTREL_E2E_PICTURES/"; fi
keys ctrl+q
wait_until 20 process_gone "$ostrel_pid" || fail "the program did not end"
echo PASS
