#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own:
#   own_display.sh WIDTHxHEIGHTxDEPTH COMMAND...
# The server picks a free display number itself and tells it through
# -displayfd, so runs started together (ctest -j, two checkouts building
# side by side) never share or race for a display, as `xvfb-run -a` can.
# -noreset: by default the server resets when its last client leaves, and a
# program connecting in that moment is refused (a test that quits the game
# and starts it again met it; 4-7 of 300 quick connections failed so).
set -euo pipefail
screen=$1
shift
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
# The number is written once the server takes connections.
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb ended: $(cat "$work/xvfb.log")" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display within 30 s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
"$@"
