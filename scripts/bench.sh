#!/usr/bin/env bash
# Builds the playthrough and the benchmark programs, generates the stand-in asset tree, then runs
# the playthrough under a virtual X display (Mesa's software renderer) at 896x503 and at
# 1280x720 with its default step, and every benchmark program. Installs what is missing.
# Extra arguments go to both playthrough runs (for example --until 30).
# Exit code: 0 when every run succeeded.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALENT_BENCH=ON >/dev/null
benchmarks=$(cmake --build build --target help | sed -n 's/^\.\.\. \(bench_[a-z0-9_]*\).*/\1/p')
# shellcheck disable=SC2086
cmake --build build -j "$(nproc)" --target playthrough assetgen $benchmarks

assets="$root/build/assets"
build/tools/assetgen/assetgen "$assets"

export SDL_AUDIODRIVER=dummy
status=0
for size in 896x503 1280x720; do
  echo "== playthrough at $size"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    build/bench/playthrough --assets "$assets" --size "$size" "$@" || status=1
done
for program in $benchmarks; do
  echo "== $program"
  "build/bench/$program" || status=1
done
exit $status
