#!/usr/bin/env bash
# Remakes the built-in levels 2..100 and their solutions from the seed below.
# Usage: tools/make_levels.sh BUILD_DIR
#   (a build with tarrik_generate, tarrik_solve and tarrik_report)
# Takes about an hour on one core; the same seed always gives the same files.
set -euo pipefail
seed=2718
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/make_levels.sh BUILD_DIR}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/tarrik_generate" --seed "$seed" --work "$work" --bands 0-9 --out "$root/assets/levels/levels.txt"
# The solver proves every level and keeps its push-optimal solutions.
"$build/tools/tarrik_solve" --solutions "$root/assets/levels/solutions.txt" "$root/assets/levels/levels.txt" \
  > "$work/solve.txt"
tail -n 1 "$work/solve.txt"
"$build/tools/tarrik_report" --solutions "$root/assets/levels/solutions.txt" "$root/assets/levels/levels.txt"
