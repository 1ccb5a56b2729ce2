#!/usr/bin/env bash
# Started with QT_SCALE_FACTOR=2 on a screen of 1280 x 1024 device pixels
# (640 x 512 of the window's own), the window at 1x would be taller than the
# screen: it fits, with the board at half size, where every picture pixel is
# one device pixel of the picture's own colours, never a blend of two.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
pictures=$(realpath "$(dirname "$0")/../../assets/pictures")

export QT_SCALE_FACTOR=2 TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main_window")"
screen_width=$(import -window root -format "%w" info:)
screen_height=$(import -window root -format "%h" info:)
[ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] ||
    fail "the window ($WIDTH x $HEIGHT at $X,$Y) does not fit the screen ($screen_width x $screen_height)"
[ -n "${SHOT:-}" ] && import -window root "$SHOT"
import -window root -depth 8 rgb:"$workdir/screen.rgb" || fail "no screenshot"
python3 - "$workdir/screen.rgb" "$screen_width" "$((board_x * 2))" "$((board_y * 2))" "$pictures" <<'PY' || fail "the board is not sharp"
import glob, sys
data = open(sys.argv[1], "rb").read()
width, left, top = (int(a) for a in sys.argv[2:5])
# Every colour of the built-in pictures, from their GIF colour tables.
colours = set()
for path in glob.glob(sys.argv[5] + "/*/*.gif"):
    gif = open(path, "rb").read()
    flags = gif[10]
    if flags & 0x80:
        size = 3 * (2 << (flags & 7))
        table = gif[13:13 + size]
        colours |= {table[i:i + 3] for i in range(0, size, 3)}
side = 30  # a square of 30 pixels at half size, at two device pixels to a pixel
seen = set()
for y in range(top, top + 14 * side):
    for x in range(left, left + 16 * side):
        i = (y * width + x) * 3
        pixel = data[i:i + 3]
        if pixel not in colours:
            print(f"device pixel {x},{y} is {tuple(pixel)}, a colour of no picture")
            sys.exit(1)
        seen.add(pixel)
if len(seen) < 8:
    print(f"only {len(seen)} colours on the board")
    sys.exit(1)
print(f"{len(seen)} colours on the board, each a picture's own")
PY
keys ctrl+q
wait_for_exit || fail "exit code $?"
echo "e2e: at QT_SCALE_FACTOR=2 on 1280 x 1024 the window fits the screen and the half-size board is sharp"
