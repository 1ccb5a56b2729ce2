#!/usr/bin/env bash
# A store file that is not the game's (50 KB of random bytes): the player is
# told where it was moved, the main window comes up and plays level 1 from a
# new store, and the moved file keeps every byte it had.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

enter_game_copy "$binary"
head -c 51200 /dev/urandom > Z-VEK.edb
cp Z-VEK.edb "$workdir/original.bytes"
SDL_AUDIODRIVER=dummy ./tarrik >"$workdir/stdout.log" 2>&1 &
pid=$!

box=$(find_window "存档文件")
xdotool key Return
# What the player sees next: the main window itself, not a window that was
# made but never shown.
main_window=$(timeout "$deadline" xdotool search --sync --onlyvisible --all --pid "$pid" --name "Tarrik2.2" | head -n 1)
[ -n "$main_window" ] || fail "the main window is not shown after the message"
back_to_main_from "$box"
expect_caption "Tarrik2.2 你现在推的是第1关" "caption"
keys Down Up Up Right Left Down Left Left Right Up Up
confirm_message "恭喜"
keys ctrl+q
wait_for_exit || fail "exit code $?"

moved=(Z-VEK.edb.damaged-*)
[ ${#moved[@]} -eq 1 ] && [ -f "${moved[0]}" ] || fail "no store moved aside: $(ls)"
cmp -s "${moved[0]}" "$workdir/original.bytes" || fail "the moved store was changed"
grep -qx "lastscore=2" box.ini || fail "box.ini does not resume at level 2: $(cat box.ini)"
python3 - <<'PY' || fail "the new store does not hold what it should"
import sqlite3
kinds = [k.decode("gbk") for (k,) in sqlite3.connect("Z-VEK.edb").execute("SELECT f1 FROM tarrik_records ORDER BY id")]
assert kinds == ["场景方案", "小人方案", "音乐方案", "游戏地图", "游戏地图"], kinds
PY
echo "e2e: a foreign store moved aside untouched, the game played on from a new one"
