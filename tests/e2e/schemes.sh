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
}
pick_second_item() {  # window, x, y: opens a combo box there and picks its second item
    in_window "$1" "$2" "$3"
    wait_for popup_over "$main_window" "$1" || fail "the list did not drop down"
    xdotool key Down Return
    wait_for gone "$popup" || fail "the list did not close"
}

keys ctrl+p
designer=$(find_window "方案设计")
in_window "$designer" 48 292                       # 新建方案 of the scene group
name_box=$(find_window "新的方案")
xdotool type "mine"
xdotool key Return
wait_for gone "$name_box" || fail "the name box did not close"
xdotool windowfocus --sync "$designer"
pick_second_item "$designer" 80 43                 # "mine" in the scene list
in_window "$designer" 111 111 2                    # double click on 墙图
answer_file_dialog "请选择一个图片文件" "$workdir/wall.bmp"
xdotool windowfocus --sync "$designer"
in_window "$designer" 112 308                      # 更新到数据库
xdotool key Escape
back_to_main_from "$designer"

xdotool key alt+n
wait_for popup_over "$main_window" || fail "the design menu did not open"
xdotool key Down Down Return                       # 选择方案
chooser=$(find_window "选择方案")
pick_second_item "$chooser" 176 27                 # "mine" as the scene scheme
in_window "$chooser" 72 128                        # 确定
back_to_main_from "$chooser"

# Level 1 has a wall at row 4, column 7.
new_wall() { [ "$(pixel 4 7 10 10)" = "#FF00FF" ]; }
wait_for new_wall || fail "the wall is not drawn with the new picture: $(pixel 4 7 10 10)"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "gui=mine" box.ini || fail "the chosen scene scheme was not saved: $(cat box.ini)"
echo "e2e: a scene scheme made in the designer was chosen and drawn at once"
