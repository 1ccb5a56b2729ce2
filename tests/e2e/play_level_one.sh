#!/usr/bin/env bash
# The real program as a newcomer plays it: start, ask for help, solve level 1
# with the arrow keys, confirm the message, quit with Ctrl+Q; then the settings file,
# the store and the mixed sound must show what happened.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_game "$binary"
keys F1                          # no program here opens the help page: the game says so
confirm_message "帮助"
keys Down Up Up Right Left Down Left Left Right Up Up
confirm_message "恭喜"
expect_caption "Tarrik2.2 你现在推的是2关" "caption after level 1"
keys ctrl+q
wait_for_exit || fail "exit code $?"

grep -qx "box1=11" box.ini || fail "box.ini has no best score of 11 for level 1: $(cat box.ini)"
grep -qx "lastscore=2" box.ini || fail "box.ini does not resume at level 2: $(cat box.ini)"
python3 - <<'PY' || fail "the store does not hold what it should"
import sqlite3
rows = [(k.decode("gbk"), n.decode("gbk")) for k, n in
        sqlite3.connect("Z-VEK.edb").execute("SELECT f1, f2 FROM tarrik_records ORDER BY id")]
expected = [("场景方案", "默认方案"), ("小人方案", "默认方案"), ("音乐方案", "默认方案"),
            ("游戏地图", "1"), ("游戏地图", "2")]
assert rows == expected, rows
PY
python3 - "$workdir/audio.raw" <<'PY' || fail "the game made no sound"
import sys
data = open(sys.argv[1], "rb").read()
# The disk driver writes the mixed output; silence is all zero samples.
assert len(data) > 10000 and data.count(0) < len(data) * 0.95, len(data)
PY
echo "e2e: level 1 solved, settings and store written, sound heard"
