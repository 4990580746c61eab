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

# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that happens to sit at a
# certain page offset for an old glibc header and reads a bogus range from the words before it;
# the leak checker's tracer then dies at exit (seen with Mesa's driver threads). Leaks are still
# found: glibc allocates those blocks on the heap, reachable through the thread's vector of them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:suppressions=$root/tests/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
export MORVALENT_NONINTERACTIVE=1

run_ctest() {  # run_ctest <dir> <ctest args...>
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"
}

# The one failure a display test may retry, which is not the program's: the X server refused it
# a new connection. A busy server now and then drops a connection while many tests open windows
# and GL contexts at once; SDL then reports "x11 not available" and the window and its GL context
# are never made. The tests that reach the display another way (GTK) report the same refusal in
# the same words.
retryable_texts=('x11 not available')

# True when the output of the named test in a CTest log (the lines after its "n/m Testing:
# <name>" header) carries one of the retryable texts.
carries_retryable() {  # carries_retryable <LastTest.log> <test name>
  local IFS='|'
  awk -v name="$2" -v texts="${retryable_texts[*]}" '
    BEGIN { n = split(texts, text, "|") }
    /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); inside = ($0 == name); next }
    inside { for (i = 1; i <= n; ++i) if (text[i] != "" && index($0, text[i])) found = 1 }
    END { exit found ? 0 : 1 }
  ' "$1"
}

# Tests that need the X display run after the others. A failed one whose output carries a
# retryable text runs once more; any other failure (or a failure of the second run) fails at once.
run_display_tests() {  # run_display_tests <dir>
  local dir=$1
  local failed="$dir/Testing/Temporary/LastTestsFailed.log"
  local log="$dir/Testing/Temporary/LastTest.log"
  rm -f "$failed"
  run_ctest "$dir" -L 'gl|e2e' && return 0
  [ -s "$failed" ] || return 1
  local line name refused=() others=()
  while IFS= read -r line; do
    name=${line#*:}
    if carries_retryable "$log" "$name"; then
      refused+=("$name")
    else
      others+=("$name")
    fi
  done <"$failed"
  if [ ${#others[@]} -gt 0 ]; then
    echo "== failed (not retried): ${others[*]}"
    return 1
  fi
  echo "== the X server refused: ${refused[*]}; running them once more"
  run_ctest "$dir" --rerun-failed
}

run_all() {  # run_all <dir> <ctest args...>
  local dir=$1; shift
  if [ $# -gt 0 ]; then
    run_ctest "$dir" "$@"
    return
  fi
  local rc=0
  run_ctest "$dir" -LE 'gl|e2e' || rc=1
  run_display_tests "$dir" || rc=1
  return $rc
}

status=0
echo "== tests (RelWithDebInfo)"
run_all build "$@" || status=1
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
run_all build-asan "$@" || status=1
exit $status
