#!/usr/bin/env bash
# The real program's level list: level 1 solved with the arrow keys shows in
# 关卡一览 (F5) as solved with its moves and pushes, and a double click on it
# plays it again.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

export TARRIK_TEST_REPORT_LEVEL_LIST=1
start_game "$binary"
keys Down Up Left Left Right Up Up Down Right Right    # the fewest moves: 10
confirm_message "恭喜"

keys F5
list=$(find_window "关卡一览")
keys Up                                   # from level 2, the current one, to level 1
report() { grep "^level list" "$workdir/stdout.log"; }
row_reported() { report | tail -n 1 | grep -qx "level list row: 1 已完成 10 6"; }
wait_for row_reported || fail "level 1 in the list: $(report)"
report | grep -qx "level list: 已完成 1 / 100" || fail "solved count: $(report)"
keys Return                               # plays level 1 the way 选关 does
back_to_main_from "$list"
expect_caption "Tarrik2.2 你现在推的是1关" "caption after playing level 1 from the list"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qxE "1 moves 10 6 DuLLrUUdrR [0-9a-f]{8}" best.txt || fail "best.txt: $(cat best.txt)"
echo "e2e: level 1 solved, listed as solved with 10 moves, played again from the list"
