#!/usr/bin/env bash
# The real program's level editor and level selection: a level drawn with the
# mouse is saved as 101, chosen with 选关 and played to its end.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_game "$binary"
keys ctrl+n
editor=$(find_window "设计关卡")
eval "$(xdotool getwindowgeometry --shell "$editor")"   # X and Y of the editor's client area

# Window-relative points of the editor's controls, as laid out.
press_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; }
paint() { press_at $((1 + ($2 - 1) * 30 + 15)) $((1 + ($1 - 1) * 30 + 15)) "${3:-1}"; }
palette() {  # column 0 or 1, row 0..3 of the palette
    press_at $((484 + (${1} == 0 ? 4 : 41) + 15)) $((27 + 10 + $2 * 37 + 15)) 1
}

for col in 4 5 6 7 8; do paint 4 "$col"; paint 6 "$col"; done   # walls: the left button's first tile
paint 5 4; paint 5 8
palette 0 2; paint 5 5      # the man
palette 0 1; paint 5 6      # a box
palette 1 0; paint 5 7      # a goal
press_at 526 301            # 保存为新地图
box=$(find_window "Tarrik")
xdotool key Return
wait_for gone "$box" || fail "the message on saving did not close"
xdotool windowfocus --sync "$editor"
press_at 526 405            # 退出
back_to_main_from "$editor"

choose_level 101
keys Right
confirm_message "恭喜"
expect_caption "Tarrik2.2 你现在推的是1关" "after the last level the game goes back to 1"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "box101=1" box.ini || fail "no best score for level 101: $(cat box.ini)"
echo "e2e: a level drawn in the editor was saved as 101, chosen and solved"
