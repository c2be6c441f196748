# The pictures behind directive lines on the real program under a window manager: resting the
# mouse on a #incspr line shows its picture in a pane of its own, which goes when the mouse
# leaves; a region moved off the sheet and saved with F2 is marked under its line before any
# build; Window ▸ Graphics shows the document's pictures.
. "$(dirname "$0")/common.inc"

make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir -p "$src"
cp "$OSTREL_SOURCE_DIR/tests/fixtures/pictures/mixed.pcx" "$src/sheet.pcx"
# Every line of the top of the file names the picture, so that the mouse rests on one wherever
# it stops in the text.
for _ in $(seq 30); do printf '#incspr(ship,"sheet.pcx",16,0,1,1)\n'; done > "$src/game.c"
printf 'main() {}\n' >> "$src/game.c"

start_ostrel "$src/game.c"
activate "$main_window"
# Window ▸ Tile: the one editor window fills the area under the menu bar, so that the middle of
# the main window, as the window system reports it, lies in its text.
before_tile="$sandbox/before_tile.ppm"
still_picture "$before_tile"
keys alt+w t
changed_picture "$before_tile" "$sandbox/tiled.ppm"
eval "$(xdotool getwindowgeometry --shell "$main_window")"

# The pane: a window of the program's own that the window manager does not place, and larger
# than Qt's small helper windows of that kind.
pane_shown() {
    for window in $(xdotool search --onlyvisible --pid "$ostrel_pid" '' 2>/dev/null); do
        xwininfo -id "$window" 2>/dev/null | awk '/Width:/ { wide = $2 > 64 } /Override Redirect State: yes/ { pane = 1 }
                                                  END { exit !(wide && pane) }' && return 0
    done
    return 1
}
no_pane() { ! pane_shown; }

# In the text; then off the main window altogether.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
wait_for "the picture pane while the mouse rests on a #incspr line" pane_shown
xdotool mousemove $((X + WIDTH + 20)) $((Y + HEIGHT / 2))
wait_for "the picture pane to go when the mouse left the line" no_pane

# One sprite wider: off the 32-pixel sheet. Saved, the line is marked before any build.
still_picture "$sandbox/before.ppm"
keys ctrl+Home End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 60 '2,1)'
keys F2
wait_for "F2 to save the wider region" grep -q '^#incspr(ship,"sheet.pcx",16,0,2,1)$' "$src/game.c"
changed_picture "$sandbox/before.ppm" "$sandbox/marked.ppm"

# Window ▸ Graphics: the dock comes up beside the editor windows.
keys alt+w g
changed_picture "$sandbox/marked.ppm" "$sandbox/dock.ppm"
if [ -n "${OSTREL_E2E_PICTURES:-}" ]; then cp "$sandbox/marked.ppm" "$sandbox/dock.ppm" "$OSTREL_E2E_PICTURES/"; fi
keys ctrl+q
wait_exit 0
echo PASS
