#!/usr/bin/env bash
# The peak memory of importing hostile collection files: one-character
# boards between blank lines, a line of bars, a title of 600,000 Chinese
# characters, small playable boards. Each is imported into a new store by
# build/bench/import_peak under /usr/bin/time; the figure is the maximum
# resident set size.
#   bench/import_memory.sh [build folder]
set -euo pipefail
build="${1:-build}"
program="$build/bench/import_peak"
[ -x "$program" ] || { echo "build $program first: scripts/build --target import_peak" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def put(name, text):
    with open(f"{work}/{name}", "w", encoding="utf-8") as f:
        f.write(text)
put("walls-6MB.txt", "#\n\n" * 2_000_000)
put("bars-30MB.txt", "#" + "|" * 30_000_000 + "\n")
put("walls-64MiB.txt", "#\n\n" * ((64 << 20) // 3))
put("long-titles.txt", ("; " + "中" * 600_000 + "\n#####\n# $.#\n#####\n\n") * 3)
put("playable-1MB.txt", "5#|#@$.#|5#\n\n" * 80_000)
PY
printf '%-18s %10s  %s\n' file "peak (MB)" "what the import says"
for file in walls-6MB.txt bars-30MB.txt walls-64MiB.txt long-titles.txt playable-1MB.txt; do
  /usr/bin/time -f '%M' -o "$work/peak" "$program" "$work/$file" >"$work/out" 2>&1 || true
  peak=$(tail -n 1 "$work/peak")
  printf '%-18s %10s  %s\n' "$file" "$((peak / 1024))" "$(head -c 160 "$work/out")"
done
