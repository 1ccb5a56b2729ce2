#!/usr/bin/env bash
# The solver in the real window: 提示 (F3) on level 1 walks the man to the
# next push and makes it, and 自动完成 (F6) solves the rest from there; in a
# level of the test's own a dead push gets a red outline round the box, and
# undo takes it away.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# A box is outlined when the left edge of its square shows pure red.
outlined() { [ "$(pixel "$1" "$2" 2 15)" = "#FF0000" ]; }
not_outlined() { ! outlined "$@"; }

export TARRIK_TEST_REPORT_BOARD=1
start_game "$binary"
read_board_position
# Level 1's boxes stand on these squares. The man cannot enter one without
# pushing its box, so a push shows as a change on one of them, whichever box
# the solver chose.
box_squares=("7 8" "7 10" "8 8" "9 9")
box_pictures() { for square in "${box_squares[@]}"; do pixel $square 15 15; done; }
before=$(box_pictures)
pushed() { [ "$(box_pictures)" != "$before" ]; }
keys F3
wait_for pushed || fail "F3 made no push"
# The hint's walk ends with its push; from there 自动完成 must still solve
# the level.
keys F6
confirm_message "恭喜"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -q "^box1=" box.ini || fail "no best score for level 1 after 自动完成: $(cat box.ini)"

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
expect_caption "Tarrik2.2 你现在推的是第101关" "caption"
read_board_position
outlined 3 3 && fail "the box is outlined before any push"
keys Up
wait_for outlined 2 3 || fail "the dead box at row 2, column 3 is not outlined: $(pixel 2 3 2 15)"
keys ctrl+z
wait_for not_outlined 2 3 || fail "the outline stays after the undo"
outlined 3 3 && fail "the box is outlined after the undo"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "deadlock=1" box.ini || fail "box.ini does not keep the deadlock warning: $(cat box.ini)"
echo "e2e: F3 made a push that left level 1 solvable, a dead push was outlined and its undo took the outline away"
