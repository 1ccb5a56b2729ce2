#!/usr/bin/env bash
# The real program's schemes: a new scene scheme is made in the designer, its
# wall replaced from a 40 x 40 picture file and written back, chosen in the
# chooser, and the board shows the new wall at once.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

export TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position
python3 - "$workdir/wall.bmp" <<'PY'
import struct, sys
w = h = 40
row = bytes([255, 0, 255]) * w          # BGR magenta; 120 bytes, already a multiple of 4
pixels = row * h
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY

in_window() {  # window, x, y, [clicks]
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click --repeat "${4:-1}" --delay 80 1
    sleep 0.4
}
find_window() {
    local w
    w=$(timeout 20 xdotool search --sync --all --pid "$pid" --name "^$1\$" | head -n 1)
    [ -n "$w" ] || fail "no window titled $1"
    xdotool windowfocus --sync "$w"
    echo "$w"
}
pick_second_item() {  # opens a combo box and picks its second item
    in_window "$1" "$2" "$3"
    xdotool key Down Return
    sleep 0.4
}

keys ctrl+p
designer=$(find_window "方案设计")
in_window "$designer" 48 292                       # 新建方案 of the scene group
find_window "新的方案" >/dev/null
xdotool type "mine"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$designer"
pick_second_item "$designer" 80 43                 # "mine" in the scene list
in_window "$designer" 111 111 2                    # double click on 墙图
answer_file_dialog "请选择一个图片文件" "$workdir/wall.bmp"
xdotool windowfocus --sync "$designer"
in_window "$designer" 112 308                      # 更新到数据库
xdotool key Escape
sleep 0.5
focus_main

xdotool key alt+n Down Down Return                 # 选择方案
chooser=$(find_window "选择方案")
pick_second_item "$chooser" 176 27                 # "mine" as the scene scheme
in_window "$chooser" 72 128                        # 确定
focus_main
sleep 0.5

# Level 1 has a wall at row 4, column 7.
pixel=$(import -window root -depth 8 -crop "1x1+$((board_x + 6 * 30 + 10))+$((board_y + 3 * 30 + 10))" txt:- | tail -n 1)
case "$pixel" in
    *"#FF00FF"*) ;;
    *) fail "the wall is not drawn with the new picture: $pixel" ;;
esac
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "gui=mine" box.ini || fail "the chosen scene scheme was not saved: $(cat box.ini)"
echo "e2e: a scene scheme made in the designer was chosen and drawn at once"
