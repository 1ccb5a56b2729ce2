#!/usr/bin/env bash
# The solver in the real window: 提示 (F3) on level 1 walks the man to the
# next push and makes it; in a level of the test's own a dead push gets a red
# outline round the box, and undo takes it away.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# The colour on screen at a point of square (row, col), dx and dy pixels
# from its top-left corner.
pixel() {
    import -window root -depth 8 -crop "1x1+$((board_x + ($2 - 1) * 30 + $3))+$((board_y + ($1 - 1) * 30 + $4))" txt:- |
        tail -n 1 | grep -o '#[0-9A-F]\{6\}'
}
# A box is outlined when the left edge of its square shows pure red.
outlined() { [ "$(pixel "$1" "$2" 2 15)" = "#FF0000" ]; }

export TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position
# Level 1's first push is the box right of the square above the man onto
# the goal beside it, at row 7, column 11.
before=$(pixel 7 11 15 15)
keys F3
for _ in $(seq 1 20); do [ "$(pixel 7 11 15 15)" != "$before" ] && break; sleep 0.2; done
[ "$(pixel 7 11 15 15)" != "$before" ] || fail "F3 made no push onto the goal at row 7, column 11"
keys ctrl+q
wait_for_exit || fail "exit code $?"

# Level 101: pushing the box up puts it against the top wall, where no goal is.
python3 - <<'PY' || fail "could not store the test's level"
import sqlite3, struct
rows = ["######",
        "#----#",
        "#-$--#",
        "#-@-.#",
        "######"]
codes = {"#": 1, "-": 2, "$": 3, ".": 4, "@": 57}
board = [0] * 224
for r, line in enumerate(rows):
    for c, ch in enumerate(line):
        board[r * 16 + c] = codes[ch]
db = sqlite3.connect("Z-VEK.edb")
db.execute("INSERT INTO tarrik_records(f1, f2, f3) VALUES (?, ?, ?)",
           ("游戏地图".encode("gbk"), b"101", struct.pack("<224i", *board)))
db.commit()
PY
sed -i 's/^lastscore=.*/lastscore=101/' box.ini
mkdir -p "$workdir/no-programs"
SDL_AUDIODRIVER=dummy launch 30 env PATH="$workdir/no-programs" ./tarrik
title=$(xdotool getwindowname "$main_window")
[ "$title" = "Tarrik2.2 你现在推的是第101关" ] || fail "caption: $title"
read_board_position
outlined 3 3 && fail "the box is outlined before any push"
keys Up
outlined 2 3 || fail "the dead box at row 2, column 3 is not outlined: $(pixel 2 3 2 15)"
keys ctrl+z
outlined 2 3 && fail "the outline stays after the undo"
outlined 3 3 && fail "the box is outlined after the undo"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "deadlock=1" box.ini || fail "box.ini does not keep the deadlock warning: $(cat box.ini)"
echo "e2e: F3 made a push, a dead push was outlined and its undo took the outline away"
