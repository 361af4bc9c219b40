#!/usr/bin/env bash
# Builds the game for the web into build/web/ (a static site: page, manifest,
# service worker, icons, kidcards.js/.wasm/.data), with Debian's emscripten.
#   scripts/web.sh           build
#   scripts/web.sh --serve   build, then serve build/web/ on port 8080 (PORT=... to change)
#
# Emscripten's own ports download their sources at build time, so SDL2, FreeType
# and the own-deck editor's media libraries are built from Debian's source packages
# instead, once, and kept in a cache outside the tree (scripts/web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

serve=false
for arg in "$@"; do
  case "$arg" in
    --serve) serve=true ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh
scripts/install-packages.sh emscripten nodejs googletest

# Debian's emscripten finds its node modules here.
export NODE_PATH=/usr/share/nodejs
# The C libraries for wasm, each built once from Debian's source (scripts/web-deps.sh).
JOBS=${JOBS:-$(nproc)} scripts/web-deps.sh
prefix=$root/build/web-deps/prefix
jobs=${JOBS:-$(nproc)}

echo "== kidcards for wasm =="
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DKC_WEB_DEPS="$prefix" -DKC_WEB_SITE_DIR="$root/build/web" \
  -DKC_BUILD_TESTS=OFF -DKC_BUILD_BENCH=OFF -DKC_WEB_TESTS=ON >/dev/null
cmake --build build/wasm -j "$jobs"
echo "The web build is in build/web/"

if $serve; then
  exec node scripts/web_server.mjs build/web "${PORT:-8080}"
fi
