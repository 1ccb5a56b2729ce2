#!/usr/bin/env bash
# The game's start-up time and idle memory beside a bare Qt main window of
# the same size with a menu bar, toolbar and status bar and SDL audio open
# (build/bench/bare_window). Rounds of runs, the order turned each round:
# the bare window, the game on a first start (empty settings and store
# folder) and the game on a usual start (a folder the game has run in and
# quit from before). Every program runs on the same display with the same
# environment and niceness.
#   bench/startup_compare.sh [build folder] [rounds] [idle seconds] [other game]
# "other game" names a second build of the game in the build folder (say a
# copy of the program before a change, build/tarrik-before): it is measured
# in the same rounds, on first and usual starts of its own.
#
# Start-up: from the exec of the process to the main window's first expose
# (mapped and visible), and to its first frame taken by the X server. Both
# are written by the programs themselves (platform/qt/StartupProbe.h) when
# TARRIK_STARTUP_PROBE names a file; the exec moment is passed in
# TARRIK_STARTUP_EXEC_US, read by the launching shell just before it execs.
# The processor time the program had used by its first expose is given
# too: on a busy machine it varies far less than the clock.
# Memory: Rss and Pss of /proc/<pid>/smaps_rollup, the idle seconds (3)
# after the first frame. Pss shares the libraries' pages among the programs
# mapping them, so it moves with whatever else runs; Rss does not.
# The game is started as scripts/run starts it (./tarrik in the build
# folder) with TARRIK_SETTINGS_DIR and TARRIK_STORE_DIR in scratch folders,
# so the player's own files there are never touched. Without a display an
# Xvfb of its own is started; SDL_AUDIODRIVER is dummy unless set, since
# the default driver fails where no sound device exists. STARTUP_RUNS=1
# also prints every run.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds="${2:-10}"
idle="${3:-3}"
games=(tarrik ${4:+"$4"})
bare="$build/bench/bare_window"
for program in "${games[@]/#/$build/}" "$bare"; do
    [ -x "$program" ] || { echo "build $program first: scripts/build --target tarrik bare_window" >&2; exit 1; }
done
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

source "$(dirname "$0")/scratch_display.sh"

# start PROGRAM [FOLDER]: starts the bare window, or the game PROGRAM in
# the build folder with its files in FOLDER, with the probe; the exec moment
# is taken in the subshell that becomes the program. Sets pid.
start() {
    local program=$1 folder=${2:-}
    rm -f "$work/probe"
    if [ "$program" = bare ]; then
        (export TARRIK_STARTUP_PROBE="$work/probe" TARRIK_STARTUP_EXEC_US="${EPOCHREALTIME/./}"
         exec "$bare" "$width" "$height") >"$work/out.log" 2>&1 &
    else
        (cd "$build"
         export TARRIK_SETTINGS_DIR="$folder" TARRIK_STORE_DIR="$folder"
         export TARRIK_STARTUP_PROBE="$work/probe" TARRIK_STARTUP_EXEC_US="${EPOCHREALTIME/./}"
         exec "./$program") >"$work/out.log" 2>&1 &
    fi
    pid=$!
}

wait_drawn() {
    for _ in $(seq 300); do
        grep -q '^size ' "$work/probe" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || { echo "the program ended: $(tail -n 3 "$work/out.log")" >&2; exit 1; }
        sleep 0.05
    done
    echo "no first frame in 15 s" >&2
    exit 1
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# measure KIND PROGRAM [FOLDER]: one run; appends "mapped cpu drawn rss
# pss" (ms, ms, ms, kB, kB) to $work/KIND.runs.
measure() {
    local kind=$1
    shift
    start "$@"
    wait_drawn
    sleep "$idle"
    local rss pss
    rss=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
    stop
    awk -v rss="$rss" -v pss="$pss" '/^mapped/ {m = $2} /^cpu/ {c = $2} /^drawn/ {d = $2}
        END {printf "%.1f %.1f %.1f %d %d\n", m / 1000, c / 1000, d / 1000, rss, pss}' "$work/probe" >>"$work/$kind.runs"
}

# Each game's usual start folder: the game started once there and quit
# with Ctrl+Q, so box.ini and the store are as a player's are after a game.
# The first of these runs also gives the game window's size for the bare
# window; together they warm the file cache for all.
for program in "${games[@]}"; do
    mkdir "$work/usual-$program"
    start "$program" "$work/usual-$program"
    wait_drawn
    read -r _ width height < <(grep '^size ' "$work/probe")
    window=$(xdotool search --all --pid "$pid" --name Tarrik 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ] && xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null; then
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    stop
    [ -f "$work/usual-$program/box.ini" ] || echo "note: the usual start's folder has no box.ini (no xdotool?)" >&2
done
start bare
wait_drawn
stop

kinds=(bare)
for program in "${games[@]}"; do kinds+=("first $program" "usual $program"); done
for ((r = 0; r < rounds; ++r)); do
    for ((k = 0; k < ${#kinds[@]}; ++k)); do
        read -r how program <<<"${kinds[$(((r + k) % ${#kinds[@]}))]}"
        case $how in
            bare) measure bare bare ;;
            first) rm -rf "$work/first" && mkdir "$work/first" && measure "first-$program" "$program" "$work/first" ;;
            usual) measure "usual-$program" "$program" "$work/usual-$program" ;;
        esac
    done
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_median() { awk -v c="$2" '{print $c}' "$work/$1.runs" | median; }

echo "window ${width}x${height}, $rounds runs each, memory after ${idle} s idle, load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %9s %9s %9s %9s %9s\n' "median" "mapped ms" "cpu ms" "drawn ms" "RSS MB" "PSS MB"
row() {
    printf '%-34s %9s %9s %9s %9.1f %9.1f\n' "$1" "$(column_median "$2" 1)" "$(column_median "$2" 2)" \
        "$(column_median "$2" 3)" "$(echo "$(column_median "$2" 4) / 1024" | bc -l)" \
        "$(echo "$(column_median "$2" 5) / 1024" | bc -l)"
}
row "bare window" bare
for program in "${games[@]}"; do
    row "$program, first start" "first-$program"
    row "$program, usual start" "usual-$program"
done
for program in "${games[@]}"; do
    for start in first usual; do
        printf '%-34s' "ratio $program $start / bare"
        for c in 1 2 3 4 5; do
            printf ' %9.2f' "$(echo "$(column_median "$start-$program" "$c") / $(column_median bare "$c")" | bc -l)"
        done
        echo
    done
done
if [ -n "${STARTUP_RUNS:-}" ]; then
    for file in "$work"/*.runs; do echo "$(basename "$file" .runs) (mapped cpu drawn rss pss):"; cat "$file"; done
fi
