#!/usr/bin/env bash
# Lists which top-level folders include which (from the `#include "folder/..."` lines) and fails
# when those includes form a circle. The helpers the tests, the benchmarks and the fuzz targets
# share (tests/support) count as a folder of their own.
# Usage: scripts/include_layers.sh [--quiet]   exit 0: no circle; 1: a circle, named
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

node_of() {  # node_of <path>: the folder a file or an include path belongs to
  case $1 in
    tests/support/*) echo tests/support ;;
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
  esac
}

edges=$(
  git ls-files '*.h' '*.cpp' | while IFS= read -r file; do
    from=$(node_of "$file")
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file" |
      while IFS= read -r included; do
        [ -e "$included" ] || continue  # a path relative to the including file's folder
        to=$(node_of "$included")
        if [ "$from" != "$to" ]; then echo "$to $from"; fi
      done
  done | sort -u
)

[ "${1:-}" = "--quiet" ] || echo "$edges" | awk '{ uses[$2] = uses[$2] " " $1 } END { for (f in uses) print f ":" uses[f] }' | sort

# tsort orders the folders from the bottom (included) to the top (including); it names any
# circle it meets on standard error.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
order=$(echo "$edges" | tsort 2>"$report") || true
if [ -s "$report" ]; then
  cat "$report" >&2
  echo "include_layers: the folders' includes form a circle" >&2
  exit 1
fi
[ "${1:-}" = "--quiet" ] || echo "bottom to top:" $order
