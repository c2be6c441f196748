# F9 with a tool that prints a segment table with a full bank: the ROM map panel shows itself,
# and the full bank stands out in the warning colour on the real screen.
. "$(dirname "$0")/common.inc"

command -v import >/dev/null && command -v convert >/dev/null || {
    echo "SKIP: ImageMagick is not installed (apt-get install imagemagick)"
    exit 77
}

warning='#D32F2F'
make_sandbox "$1"
start_window_manager
src="$sandbox/src"
mkdir "$src"
printf 'int a;\n' > "$src/big.c"
cat > "$sandbox/cc" <<TOOL
#!/bin/sh
cat '$OSTREL_SOURCE_DIR/tests/fixtures/pce-toolchain/pceas-s-full-bank.txt'
TOOL
chmod +x "$sandbox/cc"
printf 'pcecc=%s\n' "$sandbox/cc" > "$sandbox/ostrel.ini"

# The first pixel of the warning colour in the main window, as "X Y" on the screen; nothing when
# there is none.
warning_pixel() {
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    import -window root "$sandbox/shot.png"
    convert "$sandbox/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
        -fill black +opaque "$warning" -fill white -opaque "$warning" txt:- |
        awk -F'[,:]' '/white/ { print $1 + '"$X"', $2 + '"$Y"'; exit }'
}

start_ostrel "$src/big.c"
activate "$main_window"
# Room for the panel's rows under the editor windows.
xdotool windowmove --sync "$main_window" 0 0 windowsize --sync "$main_window" 1000 740
[ -z "$(warning_pixel)" ] || fail "the warning colour shows before any build"

keys F9
for _ in $(seq 50); do
    pixel=$(warning_pixel)
    [ -n "$pixel" ] && break
    sleep 0.1
done
[ -n "$pixel" ] || fail "no full bank in the warning colour after the build"
set -- $pixel
# Sampled on its own from the same picture: the colour of that pixel, and where it lies.
colour=$(convert "$sandbox/shot.png" -crop "1x1+$1+$2" txt:- | tail -n 1)
case $colour in
    *"$warning"*) ;;
    *) fail "the pixel at $1,$2 is $colour" ;;
esac
eval "$(xdotool getwindowgeometry --shell "$main_window")"
[ "$2" -gt $((Y + HEIGHT / 2)) ] || fail "the warning colour at $1,$2 is not in the docked panel"

keys ctrl+q
wait_exit 0
echo PASS
