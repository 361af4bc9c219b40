#!/usr/bin/env bash
# Builds kidcards and runs it on its built-in content. Extra arguments go to the game.
# Until the windowed backend exists this runs headless for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kidcards
exec build/release/kidcards --assets assets --headless --seconds 5 --trace build/run-trace.jsonl "$@"
