#!/usr/bin/env bash
# Builds the demo and its asset generator, generates the stand-in asset tree into build/assets
# (only when the generator changed since the tree was made: the tree carries a stamp) and runs
# the demo there. Installs what is missing. Extra arguments go to the program.
#
# Without a display it runs the demo under a virtual X server with the start-up dialog off,
# non-interactive, on the dummy audio driver, and stops it after a time limit
# (MORVALENT_RUN_LIMIT seconds, default 420: longer than the whole demo).
# Exit code: 0 when the demo ran (to its end, or until the time limit), else the demo's own code;
# when the demo stopped because an asset file is missing or cannot be read, it says which file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

assets="$root/build/assets"
build/tools/assetgen/assetgen "$assets"

# The demo's standard error is shown as it comes and also kept, so that a run that stopped on an
# asset can name the file afterwards.
log=$(mktemp "${TMPDIR:-/tmp}/morvalent-run.XXXXXX")
trap 'rm -f "$log"' EXIT

status=0
run_demo() {  # run_demo <command...>: sets status to the command's exit code
  { "$@" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1 || status=$?
}

program="$root/build/shell/morvalent"
limit=${MORVALENT_RUN_LIMIT:-420}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  run_demo "$program" --assets "$assets" "$@"
else
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  echo "run.sh: no display: running under Xvfb without the start-up dialog, audio driver" \
       "'$SDL_AUDIODRIVER', stopping after ${limit} s" >&2
  run_demo xvfb-run -a -s "-screen 0 1280x1024x24" \
    timeout --kill-after=10 "$limit" \
    "$program" --assets "$assets" --no-dialog --noninteractive "$@"
  if [ "$status" -eq 124 ]; then
    echo "run.sh: time limit of ${limit} s reached; the demo was running and has been stopped" >&2
    exit 0
  fi
fi
if [ "$status" -ne 0 ]; then
  failed=$(grep -E '^morvalent: asset file (missing|unreadable): ' "$log" | tail -n 1 || true)
  if [ -n "$failed" ]; then
    echo "run.sh: the demo stopped with code $status: ${failed#morvalent: }" >&2
    case "${failed#*: asset file *: }" in
      "$assets"/*)
        echo "run.sh: to write the asset tree again: build/tools/assetgen/assetgen --force" \
             "$assets" >&2 ;;
    esac
  else
    echo "run.sh: the demo exited with code $status" >&2
  fi
fi
exit "$status"
