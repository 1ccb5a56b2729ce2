#!/usr/bin/env bash
# Pushing a box where the player points, the game started as scripts/run
# starts it (./tarrik in the build folder) with folders of its own for the
# settings and the store: a level pasted from the clipboard, its box marked
# with Shift + click (outlined, the squares it can reach shaded), then a
# click on a square three turns of the box away. The man walks round and
# pushes it there; quitting keeps the moves, which are the fewest pushes.
set -u
binary=$(realpath "$1")
build_dir=$(dirname "$binary")
. "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is missing: run scripts/install-deps"

make_workdir
mkdir "$workdir/settings" "$workdir/store"
start_as_scripts_run_does
picture() { pixel "$1" "$2" 15 15; }
shows() { [ "$(picture "$1" "$2")" = "$3" ]; }
differs() { ! shows "$@"; }
click_square() {
    xdotool mousemove $((board_x + ($2 - 1) * 30 + 15)) $((board_y + ($1 - 1) * 30 + 15)) click 1
}

# Ten rows by ten columns, centred on the board: level row r, column c is
# square (r + 3, c + 4). The box at (5, 6) goes right along row 5, down
# column 11, left along row 8 and down column 6 to (10, 6).
printf '%s\n' "##########" "#@-------#" "#-\$------#" "#######--#" "#--------#" "#--------#" \
    "#--#######" "#--------#" "#-------.#" "##########" | xclip -selection clipboard
wait_for test -n "$(xclip -o -selection clipboard 2>/dev/null)" || fail "the level did not reach the clipboard"
keys ctrl+v
expect_caption "Tarrik2.2 你现在推的是101关" "the pasted level was not put on the board"
drawn() {
    box=$(picture 5 6) floor=$(picture 10 6)
    [ "$box" != "$floor" ] && shows 8 6 "$floor"
}
wait_for drawn || fail "the pasted level was not drawn"
box_edge=$(pixel 5 6 2 15)

xdotool mousemove $((board_x + 5 * 30 + 15)) $((board_y + 4 * 30 + 15)) keydown shift click 1 keyup shift
outlined() { [ "$(pixel 5 6 2 15)" != "$box_edge" ] && differs 10 6 "$floor"; }
wait_for outlined || fail "Shift + click did not outline the box and shade where it can go"

click_square 10 6
wait_for shows 10 6 "$box" || fail "the box was not pushed to (10, 6)"
wait_for shows 8 6 "$floor" || fail "the shading stayed after the push"
shows 5 6 "$floor" || fail "the box's first square is not floor again"
keys ctrl+q
wait_for_exit || fail "exit code $?"
ini=$workdir/settings/box.ini
grep -qx "m1=dRRRRRurDDDrdLLLLLulDD" "$ini" ||
    fail "the moves kept are not the pushes made: $(grep -A4 '^\[attempt\]' "$ini")"
echo "e2e: a box marked with Shift + click was pushed three turns away"
