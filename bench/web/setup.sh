#!/usr/bin/env bash
# Makes what bench/web_pixi_bench.mjs needs: PixiJS from npm at the version
# bench/web/package.json pins (its whole tree as package-lock.json has it), under
# build/web-bench/node/; playwright-core for Debian's Chromium, as the browser
# tests pin it; and the engine's page, kidcards_busy_web, in the web build's
# tree (configured by scripts/web.sh first if there is none); with --named also
# its copy that keeps the functions' names, for PROFILE=N. Quick when all of it
# is there already.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

scripts/install-packages.sh emscripten nodejs chromium
command -v npm >/dev/null || scripts/install-packages.sh npm

node_dir=$root/build/web-bench/node
if ! cmp -s bench/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/pixi.js" ]; then
  mkdir -p "$node_dir"
  cp bench/web/package.json bench/web/package-lock.json "$node_dir/"
  npm ci --prefix "$node_dir" --no-audit --no-fund --silent
fi
playwright=playwright-core@1.66.1  # scripts/test-web.sh's
drivers=$root/build/web-deps/node
if [ "$(node -p "try { require('$drivers/node_modules/playwright-core/package.json').version } catch { '' }")" != "${playwright##*@}" ]; then
  mkdir -p "$drivers"
  [ -f "$drivers/package.json" ] || echo '{ "private": true }' >"$drivers/package.json"
  npm install --prefix "$drivers" --no-audit --no-fund --silent "$playwright"
fi

[ -f build/wasm/build.ninja ] || scripts/web.sh
targets=(kidcards_busy_web)
[ "${1:-}" = --named ] && targets+=(kidcards_busy_web_named)
NODE_PATH=/usr/share/nodejs cmake --build build/wasm --target "${targets[@]}" -j "${JOBS:-$(nproc)}"
