#!/usr/bin/env bash
# Builds kidcards and runs it on its built-in content. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kidcards
exec build/release/kidcards --assets assets "$@"
