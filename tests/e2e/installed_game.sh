#!/usr/bin/env bash
# The game installed into a prefix and started as the desktop's menu starts
# it, from the home folder: it must keep the settings and the store in the
# player's XDG folders, write nothing beside itself or into the current
# folder, and find its scores again on the next start.
set -u
build=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

make_workdir
prefix=$workdir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
export HOME=$workdir/home XDG_CONFIG_HOME=$workdir/config XDG_DATA_HOME=$workdir/data SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
cd "$HOME" || fail "no home folder"

launch 30 "$prefix/bin/tarrik"
keys Down Up Up Right Left Down Left Left Right Up Up
confirm_message "恭喜"
keys ctrl+q
wait_for_exit || fail "exit code $?"

settings=$XDG_CONFIG_HOME/tarrik/box.ini
[ -f "$settings" ] || fail "no box.ini in the config folder: $(find "$workdir" -name box.ini)"
grep -qx "box1=11" "$settings" || fail "no best score for level 1: $(cat "$settings")"
[ -f "$XDG_DATA_HOME/tarrik/Z-VEK.edb" ] || fail "no store in the data folder: $(find "$workdir" -name 'Z-VEK*')"
strays=$(find "$HOME" "$prefix" -name box.ini -o -name 'Z-VEK*')
[ -z "$strays" ] || fail "files written outside the XDG folders: $strays"

launch 30 "$prefix/bin/tarrik"
expect_caption "Tarrik2.2 你现在推的是第2关" "the second start did not resume at level 2"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "box1=11" "$settings" || fail "the best score was lost on the second start: $(cat "$settings")"
echo "e2e: the installed game kept its settings and store in the XDG folders across two starts"
