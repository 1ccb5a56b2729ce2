#!/usr/bin/env bash
# On a screen of two device pixels to a pixel (QT_SCALE_FACTOR=2) the real
# window draws the board from the pictures themselves: every picture pixel
# is a 2 x 2 block of one colour on screen, never a blurred enlargement.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

export QT_SCALE_FACTOR=2 TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position
# The position is in the window's own pixels; the screen has two to each.
# A board not drawn yet shows no detail: the check is made again until it
# passes or the deadline ends, and says what it saw last.
drawn_sharp() {
    import -window root -depth 8 rgb:"$workdir/screen.rgb" || return 1
    screen_width=$(import -window root -format "%w" info:)
    python3 - "$workdir/screen.rgb" "$screen_width" "$((board_x * 2))" "$((board_y * 2))" >"$workdir/check.log" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
width, left, top = (int(a) for a in sys.argv[2:])
height = len(data) // 3 // width
def at(x, y):
    i = (y * width + x) * 3
    return data[i:i + 3]
side = 60  # a square of 30 pixels, at two device pixels to a pixel
detailed = 0
for row in range(14):
    for col in range(16):
        x0, y0 = left + col * side, top + row * side
        if y0 + side > height or x0 + side > width:
            continue
        colours = set()
        for y in range(y0, y0 + side, 2):
            for x in range(x0, x0 + side, 2):
                block = {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}
                if len(block) != 1:
                    print(f"square {row + 1},{col + 1}: device pixels at {x},{y} are not one colour")
                    sys.exit(1)
                colours |= block
        detailed += len(colours) > 1
# Level 1's walls, floor, boxes and goals are pictures with detail.
if detailed < 20:
    print(f"only {detailed} squares with a picture on them were seen")
    sys.exit(1)
print(f"{detailed} drawn squares, every picture pixel a 2 x 2 block")
PY
}
wait_for drawn_sharp || fail "the board is not sharp at 2x: $(cat "$workdir/check.log")"
cat "$workdir/check.log"
keys ctrl+q
wait_for_exit || fail "exit code $?"
echo "e2e: at QT_SCALE_FACTOR=2 every picture pixel of the board is a 2 x 2 block of one colour"
