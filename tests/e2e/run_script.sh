#!/usr/bin/env bash
# The README's first command as a player types it, with the build already
# done: scripts/run from the top of the repository must bring up the main
# window, and quitting must leave box.ini in build/.
set -u
repo=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

enter_game_folder "$repo/build"
cd "$repo" || fail "no repository at $repo"
started=$SECONDS
# Installing what is missing and building what changed are no-ops here.
SDL_AUDIODRIVER=dummy launch 120 scripts/run
echo "e2e: the main window appeared $((SECONDS - started)) s after scripts/run started"
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -q "^lastscore=" build/box.ini || fail "build/box.ini was not written: $(ls build)"
echo "e2e: scripts/run started the game; quitting wrote build/box.ini"
