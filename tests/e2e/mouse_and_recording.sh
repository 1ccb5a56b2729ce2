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
    sleep 0.5
}
# Opens the recording menu from the keyboard and picks an item by moving down
# over the enabled items.
recording_menu() {
    xdotool key alt+r
    sleep 0.3
    [ "$1" -gt 0 ] && xdotool key --delay 80 $(printf 'Down %.0s' $(seq 1 "$1"))
    xdotool key Return
    sleep 0.5
}
recording_menu 0                  # 开始录像
click_square 7 9 1                # left: the man walks up one square
click_square 7 11 3               # right: the box beside him goes right onto the goal
recording_menu 0                  # 停止录像, the first item enabled now
recording_menu 1                  # 保存录像...
answer_file_dialog "保存游戏录像" "$workdir/game"
[ -f "$workdir/game.REC" ] || fail "no game.REC written: $(ls "$workdir")"
python3 - "$workdir/game.REC" <<'PY' || fail "game.REC is not the recording made"
import sys
data = open(sys.argv[1], "rb").read()
assert len(data) == 918, len(data)
assert data[:14] == b"Z-vek Recoder\0"
assert data[910:] == bytes([38, 0, 0, 0, 39, 0, 0, 0]), data[910:]
start = [int.from_bytes(data[14 + 4 * k:18 + 4 * k], "little", signed=True) for k in range(224)]
assert start[(8 - 1) * 16 + (9 - 1)] == 57 or start[(8 - 1) * 16 + (9 - 1)] == 58, "man not at 8,9"
PY

recording_menu 2                  # 打开录像文件...
answer_file_dialog "打开游戏录像" "$workdir/game.REC"
if xdotool search --all --pid "$pid" --name "^错误\$" >/dev/null 2>&1; then fail "the saved recording was refused"; fi
recording_menu 3                  # 播放录像
sleep 1.5                         # two steps, 200 ms apart
xdotool key alt+r Up Return       # 返回游戏, the last item
sleep 0.5
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "lastscore=1" box.ini || fail "quitting did not save the level: $(cat box.ini)"
echo "e2e: mouse walk and push recorded, saved as 918 bytes, opened and played back"
