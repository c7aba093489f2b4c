#!/usr/bin/env bash
# The test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test through CTest, then builds the tests as a Release
# build and runs them again (optimised code meets other warnings and other timing).
# TRIVIA_JOBS caps parallel jobs; TRIVIA_RELEASE_TESTS=0 skips the Release step; arguments go to
# both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/sanitize
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRIVIA_SANITIZE=ON -DTRIVIA_TESTS=ON
jobs="${TRIVIA_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
unset DISPLAY
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

if [ "${TRIVIA_RELEASE_TESTS:-1}" != 0 ]; then
  release=build/release-tests
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_SANITIZE=OFF -DTRIVIA_TESTS=ON
  cmake --build "$release" -j "$jobs"
  ctest --test-dir "$release" --output-on-failure -j "$jobs" "$@"
fi
