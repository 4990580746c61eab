#!/usr/bin/env bash
# Builds and runs every test: the normal build and the AddressSanitizer + UBSan build, each
# under a virtual X display so that the GL tests have a context. Installs what is missing.
# Usage: scripts/test.sh [ctest arguments...]   e.g. scripts/test.sh -L gl
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh --test

jobs=$(nproc)
build() {  # build <dir> <cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -DMORVALENT_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build-asan -DCMAKE_BUILD_TYPE=Debug -DMORVALENT_SANITIZE=ON -DMORVALENT_BENCH=OFF

# The fuzz targets are built (not run) with clang, so a change that breaks them shows here.
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DMORVALENT_FUZZ=ON -DMORVALENT_TESTS=OFF \
    -DMORVALENT_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
export MORVALENT_NONINTERACTIVE=1

run_ctest() {  # run_ctest <dir> <ctest args...>
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"
}

# Tests that need the X display run after the others, with one retry: a busy X server now and
# then refuses a new GL context. A test that fails twice fails the run.
run_all() {  # run_all <dir> <ctest args...>
  local dir=$1; shift
  if [ $# -gt 0 ]; then
    run_ctest "$dir" "$@"
    return
  fi
  local rc=0
  run_ctest "$dir" -LE 'gl|e2e' || rc=1
  run_ctest "$dir" -L 'gl|e2e' --repeat until-pass:2 || rc=1
  return $rc
}

status=0
echo "== tests (RelWithDebInfo)"
run_all build "$@" || status=1
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
run_all build-asan "$@" || status=1
exit $status
