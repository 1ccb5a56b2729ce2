#!/usr/bin/env bash
# Remakes the built-in levels 2..100 and their solutions from the seed below.
# Usage: tools/make_levels.sh BUILD_DIR [WORK_DIR]
#   (a build with tarrik_generate, tarrik_solve and tarrik_report)
# The pool of candidate levels takes about half an hour on one core; give a
# WORK_DIR to keep it, and a run cut short goes on from where it stopped.
# The same seed and attempts always give the same files.
set -euo pipefail
seed=2718
attempts=3042
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/make_levels.sh BUILD_DIR [WORK_DIR]}"
if [ -n "${2:-}" ]; then
  work="$2"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
"$build/tools/tarrik_generate" --seed "$seed" --work "$work" --attempts "$attempts" \
  --out "$root/assets/levels/levels.txt"
# The solver proves every level and keeps its push-optimal solutions.
"$build/tools/tarrik_solve" --solutions "$root/assets/levels/solutions.txt" "$root/assets/levels/levels.txt" \
  > "$work/solve.txt"
tail -n 1 "$work/solve.txt"
"$build/tools/tarrik_report" --solutions "$root/assets/levels/solutions.txt" "$root/assets/levels/levels.txt"
