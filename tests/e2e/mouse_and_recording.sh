#!/usr/bin/env bash
# The real program played with the mouse while recording: a left click walks
# the man, a right click pushes a box along a line; the recording is saved,
# its bytes checked, opened again and played back.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

export TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position

# Clicks the centre of square (row, col) with a mouse button.
click_square() {
    xdotool mousemove $((board_x + ($2 - 1) * 30 + 15)) $((board_y + ($1 - 1) * 30 + 15)) click "$3"
}
picture() { pixel "$1" "$2" 15 15; }
shows() { [ "$(picture "$1" "$2")" = "$3" ]; }
differs() { ! shows "$@"; }
# Opens the recording menu from the keyboard and picks an item by moving
# down over the enabled items; the keys go to the menu once it is shown, and
# what comes next waits until it has closed.
open_recording_menu() {
    focus_main
    xdotool key alt+r
    wait_for popup_over "$main_window" || fail "the recording menu did not open"
}
recording_menu() {
    open_recording_menu
    [ "$1" -gt 0 ] && xdotool key $(printf 'Down %.0s' $(seq 1 "$1"))
    xdotool key Return
    wait_for gone "$popup" || fail "the recording menu did not close"
}
# The menu bar as drawn: its titles are greyed while a playback runs.
menu_bar() {
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    import -window root -depth 8 -crop "200x16+$X+$Y" rgb:- | md5sum
}
menu_bar_offered() { [ "$(menu_bar)" = "$offered" ]; }

# Level 1: the man at (8, 9) below a floor square, a box at (7, 10) beside
# that square and its goal at (7, 11).
floor=$(picture 7 9)
goal=$(picture 7 11)
offered=$(menu_bar)
recording_menu 0                  # 开始录像
click_square 7 9 1                # left: the man walks up one square
wait_for differs 7 9 "$floor" || fail "the man did not walk to row 7, column 9"
# A press while a walk goes on is not taken, and the walk pauses after its
# step before it ends; a press after the push is taken but moves nothing.
push() { click_square 7 11 3; deadline=2 wait_for differs 7 11 "$goal"; }
wait_for push || fail "the right click did not push the box onto its goal"
box_on_goal=$(picture 7 11)
recording_menu 0                  # 停止录像, the first item enabled now
recording_menu 1                  # 保存录像...
answer_file_dialog "保存游戏录像" "$workdir/walk"
wait_for test -f "$workdir/walk.REC" || fail "no walk.REC written: $(ls "$workdir")"
python3 - "$workdir/walk.REC" <<'PY' || fail "walk.REC is not the recording made"
import sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 918, len(data)
assert data[:14] == b"Z-vek Recoder\0"
assert data[910:] == bytes([38, 0, 0, 0, 39, 0, 0, 0]), data[910:]
start = [int.from_bytes(data[14 + 4 * k:18 + 4 * k], "little", signed=True) for k in range(224)]
assert start[(8 - 1) * 16 + (9 - 1)] == 57 or start[(8 - 1) * 16 + (9 - 1)] == 58, "man not at 8,9"
PY

# From the level's start again, so that the playback's end and the return
# to the game both show on the board.
keys F2
wait_for shows 7 11 "$goal" || fail "F2 did not restart the level"
recording_menu 1                  # 打开录像文件..., the second item enabled with no recording held
answer_file_dialog "打开游戏录像" "$workdir/walk.REC"
if xdotool search --all --pid "$pid" --name "^错误\$" >/dev/null 2>&1; then fail "the saved recording was refused"; fi
recording_menu 3                  # 播放录像
played() { shows 7 11 "$box_on_goal" && menu_bar_offered; }
wait_for played || fail "the playback did not end with the box on its goal"
open_recording_menu
xdotool key Up Return             # 返回游戏, the last item
wait_for shows 7 11 "$goal" || fail "返回游戏 did not bring back the game's board"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "lastscore=1" box.ini || fail "quitting did not save the level: $(cat box.ini)"
echo "e2e: mouse walk and push recorded, saved as 918 bytes, opened, played back and left"
