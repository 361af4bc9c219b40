#!/usr/bin/env bash
# Builds kidcards and opens the game in a window on its built-in content. Extra
# arguments go to the game (`scripts/run.sh --headless --seconds 5` runs it without
# a window). Without a display the game says so and points to --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build
log=build/run-build.log
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" --target kidcards; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed; its output is above and in $log" >&2
  exit 1
fi
exec build/release/kidcards --assets assets "$@"
