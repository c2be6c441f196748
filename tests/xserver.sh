#!/bin/sh
# Runs an end-to-end script on a fresh X server: xserver.sh <first display number> <script> ...
# Each script starts looking for a free display at a number of its own: xvfb-run does not wait
# for the last script's server to end, and a number just freed can still reach that dying server.
# Should no server come up at all, the script exits 75 at once and gets another.
# -noreset: by default the server resets when its last client leaves, and a program connecting
# during that reset is refused ("could not connect to display"); a script without a window
# manager has no client to keep it up between xdpyinfo and the program.
first=$1
shift
for attempt in 1 2 3; do
    xvfb-run -a -n "$first" -s "-screen 0 1024x768x24 -noreset" bash "$@"
    status=$?
    [ "$status" -eq 75 ] || exit "$status"
    echo "no X server came up (attempt $attempt); trying another" >&2
done
exit 1
