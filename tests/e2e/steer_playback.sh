#!/usr/bin/env bash
# A playback steered by its keys, then taken over, the game started as
# scripts/run starts it (./tarrik in the build folder) with folders of its
# own for the settings and the store. On level 1 the man steps up and down
# sixty times, then makes the level's eleven moves, all recorded; the
# recording is played, paused at once (Space), sent to its end (End), two
# steps back (Left, Left), set to 4x (+, +) and taken over with 从这里接着玩;
# the two pushes left finish the level, and its best step count is the
# recording's: the moves played back were counted as the player's.
set -u
binary=$(realpath "$1")
build_dir=$(dirname "$binary")
. "$(dirname "$0")/lib.sh"

make_workdir
start_as_scripts_run_does
picture() { pixel "$1" "$2" 15 15; }
# Level 1: the man at (8, 9), a box below him at (9, 9) on its way to the
# goal at (10, 9).
drawn() { [ "$(picture 9 9)" != "$(picture 10 9)" ]; }
wait_for drawn || fail "level 1 was not drawn"

recording_menu() {
    focus_main
    xdotool key alt+r
    wait_for popup_over "$main_window" || fail "the recording menu did not open"
    [ "$1" -gt 0 ] && xdotool key $(printf 'Down %.0s' $(seq 1 "$1"))
    xdotool key Return
    wait_for gone "$popup" || fail "the recording menu did not close"
}
recording_menu 0                    # 开始录像
# The playback lasts some thirty seconds at 1x: the keys that steer it come
# long before its end.
xdotool key --delay 20 $(printf 'Up Down %.0s' $(seq 1 60))
keys Down Up Up Right Left Down Left Left Right Up Up
recording_menu 0                    # 停止录像
recording_menu 3                    # 播放录像
keys space End Left Left plus plus
# 从这里接着玩, the eighth item of the view menu that can be chosen while a
# playback is paused.
focus_main
xdotool key alt+v
wait_for popup_over "$main_window" || fail "the view menu did not open"
xdotool key $(printf 'Down %.0s' $(seq 1 7)) Return
wait_for gone "$popup" || fail "the view menu did not close"
keys Up Up                          # the last two pushes
confirm_message "恭喜"
keys ctrl+q
wait_for_exit || fail "exit code $?"

ini=$workdir/settings/box.ini
grep -qx "box1=131" "$ini" || fail "level 1's best step count is not the 129 moves taken over and two: $(grep '^box1=' "$ini")"
echo "e2e: a playback paused, sent to its end, two steps back, set to 4x and taken over; the level finished"
