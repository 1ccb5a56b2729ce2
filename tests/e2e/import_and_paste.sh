#!/usr/bin/env bash
# A level collection imported through 导入关卡集 (Ctrl+O): its levels become
# 101 and 102, and 103 for the one larger than the board, which the store
# keeps in a table of its own; the first is chosen with 选关 and solved by
# pasting its moves from the clipboard (粘贴步骤, Ctrl+Shift+V).
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
command -v xclip >/dev/null || fail "xclip is missing: run scripts/install-deps"

start_game "$binary"
# A collection as players write them: a header, CRLF line ends, a run-length
# board with a Title: line, a refused board, a board on one line, and a
# board of 19 rows by 11 columns, larger than the game's board.
printf 'Collection for the test\r\n\r\n; first\r\n7#\r\n#@-$-.#\r\n7#\r\nTitle: First\r\n\r\n; no man\r\n#####\r\n#-$.#\r\n#####\r\n\r\n; third\r\n######|#@$-.#|######\r\n' \
    >"$workdir/test.xsb"
{ printf '\r\n; tall\r\n11#\r\n#@$.------#\r\n'; for i in $(seq 16); do printf '#---------#\r\n'; done; printf '11#\r\n'; } \
    >>"$workdir/test.xsb"
keys ctrl+o
answer_file_dialog "导入关卡集" "$workdir/test.xsb"
confirm_message "导入关卡集"

choose_level 101

printf 'r\n2R' | xclip -selection clipboard
clipboard_holds_moves() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$(printf 'r\n2R')" ]; }
wait_for clipboard_holds_moves || fail "the moves did not reach the clipboard"
keys ctrl+shift+v
confirm_message "恭喜"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "box101=3" box.ini || fail "no best score of 3 for level 101: $(cat box.ini)"
python3 - <<'PY' || fail "the store does not hold the three levels imported"
import sqlite3
names = [n.decode("gbk") for k, n in
         sqlite3.connect("Z-VEK.edb").execute("SELECT f1, f2 FROM tarrik_records ORDER BY id")
         if k.decode("gbk") == "游戏地图"]
assert "101" in names and "102" in names and "103" not in names, names
large = sqlite3.connect("Z-VEK.edb").execute("SELECT level, row_count, col_count FROM tarrik_large_levels").fetchall()
assert large == [(103, 19, 11)], large
PY
echo "e2e: a collection imported, its first level solved by pasted moves"
