#!/usr/bin/env bash
# What start-up costs in instructions, counted by callgrind from the exec of
# the process to the main window's first frame, for the bare window
# (build/bench/bare_window) and the game on a first and a usual start: on a
# machine shared with other work the processor time that
# bench/startup_compare.sh measures moves by several per cent from run to
# run, while these counts move by a fraction of one, so they show what a
# change of a few per cent is worth. They are not times: a cache miss or a
# page fault counts nothing here.
#   bench/startup_profile.sh [build folder] [other game] [keep folder]
# "other game" as for bench/startup_compare.sh, built with the probe's
# TARRIK_STARTUP_PROBE_END (platform/qt/StartupProbe.h). With "keep folder" the
# callgrind files stay there (bare.cg, first-tarrik.cg, usual-tarrik.cg,
# ...) for callgrind_annotate.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
games=(tarrik ${2:+"$2"})
keep="${3:-}"
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

source "$(dirname "$0")/scratch_display.sh"

# count NAME COMMAND...: runs the command under callgrind until its first
# frame; prints the instructions counted.
count() {
    local name=$1
    shift
    rm -f "$work/probe"
    TARRIK_STARTUP_PROBE="$work/probe" TARRIK_STARTUP_PROBE_END=1 \
        timeout 300 valgrind --tool=callgrind --child-silent-after-fork=yes --callgrind-out-file="$work/$name.%p.cg" "$@" \
        >"$work/$name.log" 2>&1 || true
    grep -q '^size ' "$work/probe" 2>/dev/null || { echo "$name: no first frame: $(tail -n 3 "$work/$name.log")" >&2; exit 1; }
    # The program's own count, not that of a child it forked (the bare
    # window's sound start-up tries to launch a D-Bus session).
    local pid
    pid=$(sed -n '1s/^==\([0-9]*\)==.*/\1/p' "$work/$name.log")
    mv "$work/$name.$pid.cg" "$work/$name.cg"
    rm -f "$work/$name".*.cg
    sed -n "s/^==$pid== Collected : \([0-9]*\).*/\1/p" "$work/$name.log"
}

# The usual start's folder as startup_compare.sh makes it: the game run
# once and quit with Ctrl+Q.
prepare_usual() {
    local program=$1 folder=$2 pid window
    mkdir -p "$folder"
    (cd "$build" && TARRIK_SETTINGS_DIR="$folder" TARRIK_STORE_DIR="$folder" TARRIK_STARTUP_PROBE="$work/probe" \
        exec "./$program") >"$work/prepare.log" 2>&1 &
    pid=$!
    for _ in $(seq 300); do grep -q '^size ' "$work/probe" 2>/dev/null && break; sleep 0.05; done
    sleep 0.5
    window=$(xdotool search --all --pid "$pid" --name Tarrik 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ] && xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null; then
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$work/probe"
    [ -f "$folder/box.ini" ] || echo "note: the usual start's folder has no box.ini (no xdotool?)" >&2
}

rm -f "$work/probe"
mkdir "$work/size"
(cd "$build" && TARRIK_SETTINGS_DIR="$work/size" TARRIK_STORE_DIR="$work/size" TARRIK_STARTUP_PROBE="$work/probe" \
    exec ./tarrik) >/dev/null 2>&1 &
probe_pid=$!
for _ in $(seq 300); do grep -q '^size ' "$work/probe" 2>/dev/null && break; sleep 0.05; done
read -r _ width height < <(grep '^size ' "$work/probe")
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true

bare=$(count bare "$build/bench/bare_window" "$width" "$height")
echo "instructions to the first frame (window ${width}x${height}); ratio to the bare window"
printf '%-28s %14s\n' "bare window" "$bare"
for program in "${games[@]}"; do
    rm -rf "$work/first" && mkdir "$work/first"
    first=$(cd "$build" && TARRIK_SETTINGS_DIR="$work/first" TARRIK_STORE_DIR="$work/first" count "first-$program" "./$program")
    prepare_usual "$program" "$work/usual-$program"
    usual=$(cd "$build" && TARRIK_SETTINGS_DIR="$work/usual-$program" TARRIK_STORE_DIR="$work/usual-$program" \
        count "usual-$program" "./$program")
    printf '%-28s %14s %6.3f\n' "$program, first start" "$first" "$(echo "$first / $bare" | bc -l)"
    printf '%-28s %14s %6.3f\n' "$program, usual start" "$usual" "$(echo "$usual / $bare" | bc -l)"
done
if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$work"/*.cg "$keep"/; fi
