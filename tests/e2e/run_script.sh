#!/usr/bin/env bash
# The README's first command as a player types it, with the build already
# done: scripts/run from the top of the repository must bring up the main
# window. The run is given folders of its own for the settings and the store
# (TARRIK_SETTINGS_DIR, TARRIK_STORE_DIR), where quitting writes them; the
# developer's own box.ini, best.txt and store in build/ stay as they were.
set -u
repo=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

make_workdir
cd "$repo" || fail "no repository at $repo"
developer_files() {
    (cd build && ls -l --time-style=full-iso box.ini best.txt Z-VEK.edb* 2>/dev/null && cat box.ini best.txt Z-VEK.edb* 2>/dev/null | md5sum)
}
before=$(developer_files)
mkdir "$workdir/settings" "$workdir/store"
started=$SECONDS
# Installing what is missing and building what changed are no-ops here.
TARRIK_SETTINGS_DIR=$workdir/settings TARRIK_STORE_DIR=$workdir/store SDL_AUDIODRIVER=dummy launch 120 scripts/run
echo "e2e: the main window appeared $((SECONDS - started)) s after scripts/run started"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -q "^lastscore=" "$workdir/settings/box.ini" || fail "box.ini was not written to the settings folder: $(ls "$workdir/settings")"
[ -f "$workdir/store/Z-VEK.edb" ] || fail "no store in the store folder: $(ls "$workdir/store")"
[ "$(developer_files)" = "$before" ] || fail "the files in build/ changed: $(developer_files)"
echo "e2e: scripts/run started the game; quitting wrote box.ini to the folder given, build/ untouched"
