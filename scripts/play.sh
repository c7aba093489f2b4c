#!/usr/bin/env bash
# The play command: installs what is missing, builds the client (a release build in build/release)
# when it is missing or older than the sources, and starts it in a window with its embedded back
# end. Options are passed to the client (see `scripts/play.sh --help`), e.g. --platform android.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_TESTS=OFF
fi
# Ninja rebuilds only what changed (the pictures are part of the default build), so an
# up-to-date build costs a moment.
cmake --build "$build"
exec "$build/app/trivia" "$@"
