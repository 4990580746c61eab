#!/usr/bin/env bash
# Builds the demo, generates its stand-in assets and runs it. Installs what is missing.
# Without a display it runs under a virtual X server. Extra arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

assets="$root/build/assets"
if [ -x build/tools/assetgen/assetgen ]; then
  build/tools/assetgen/assetgen "$assets"
fi
mkdir -p "$assets"

cmd=("$root/build/shell/morvalent" --assets "$assets" "$@")
if [ -z "${DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
