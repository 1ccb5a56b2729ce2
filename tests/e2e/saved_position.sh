#!/usr/bin/env bash
# A saved position across a restart, the game started as scripts/run starts
# it (./tarrik in the build folder) with folders of its own for the settings
# and the store: level 1's man pushes the box below him and steps back,
# 保存局面 (Ctrl+Shift+S) keeps that, 重来 and quitting leave the level at
# its start; on the next start 恢复局面 brings the position back, undo takes
# back its last step, and what quitting then keeps shows the moves restored.
# The developer's own files in the build folder stay as they were.
set -u
binary=$(realpath "$1")
build_dir=$(dirname "$binary")
. "$(dirname "$0")/lib.sh"

make_workdir
developer_files() {
    (cd "$build_dir" && ls -l --time-style=full-iso box.ini best.txt Z-VEK.edb* 2>/dev/null &&
        cat box.ini best.txt Z-VEK.edb* 2>/dev/null | md5sum)
}
before=$(developer_files)
picture() { pixel "$1" "$2" 15 15; }
shows() { [ "$(picture "$1" "$2")" = "$3" ]; }
differs() { ! shows "$@"; }

# Level 1: the man at (8, 9), a box below him at (9, 9) and its goal below
# that; floor at (8, 7).
start_as_scripts_run_does
# Taken once the board is drawn: box, goal and floor all look different.
drawn() {
    box=$(picture 9 9) goal=$(picture 10 9) floor=$(picture 8 7)
    [ "$box" != "$goal" ] && [ "$goal" != "$floor" ] && [ "$box" != "$floor" ]
}
wait_for drawn || fail "level 1 was not drawn"
keys Down
wait_for differs 10 9 "$goal" || fail "the box was not pushed onto its goal"
box_on_goal=$(picture 10 9)
keys Up
wait_for shows 9 9 "$floor" || fail "the man did not step back"
keys ctrl+shift+s
confirm_message "保存局面"
keys F2
wait_for shows 9 9 "$box" || fail "重来 did not put the box back"
shows 10 9 "$goal" || fail "重来 left the goal covered"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "parts=0" "$workdir/settings/box.ini" || fail "an attempt was kept after 重来: $(cat "$workdir/settings/box.ini")"

start_as_scripts_run_does
wait_for shows 9 9 "$box" || fail "the level did not start afresh"
shows 10 9 "$goal" || fail "the level did not start afresh: the goal is covered"
# 恢复局面..., the ninth item of the levels menu that can be chosen.
xdotool key alt+l
wait_for popup_over "$main_window" || fail "the levels menu did not open"
xdotool key $(printf 'Down %.0s' $(seq 1 8)) Return
list=$(find_window "恢复局面")
xdotool key Return                  # 恢复, with the latest position selected
back_to_main_from "$list"
wait_for shows 10 9 "$box_on_goal" || fail "the position was not restored: no box on the goal"
shows 9 9 "$floor" || fail "the position was not restored: row 9 is not floor"
keys ctrl+z                         # the man steps back down onto row 9
wait_for differs 9 9 "$floor" || fail "undo did not bring the man back to row 9"
keys ctrl+q
wait_for_exit || fail "exit code $?"

ini=$workdir/settings/box.ini
grep -qx "parts=1" "$ini" && grep -qx "m1=D" "$ini" ||
    fail "the attempt kept is not the restored moves less the one undone: $(grep -A3 '^\[attempt\]' "$ini")"
python3 - "$workdir/store/Z-VEK.edb" <<'PY' || fail "the store does not hold the saved position"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("PRAGMA user_version").fetchone()[0] == 4
rows = db.execute("SELECT level, moves, made_by, steps, pushes, length(board) FROM tarrik_saved_positions").fetchall()
assert rows == [(1, "Du", "pp", 2, 1, 896)], rows
PY
[ "$(developer_files)" = "$before" ] || fail "the files in the build folder changed"
echo "e2e: a position saved on level 1 came back after a restart, its moves undoable"
