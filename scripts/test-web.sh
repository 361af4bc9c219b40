#!/usr/bin/env bash
# The web build's tests: builds build/web/ (scripts/web.sh), runs the own-deck
# editing tests built for wasm under node, then plays the game by touch in Debian's
# Chromium, headless, through playwright-core from npm (tests/web/). Screenshots
# and, on a failure, the trace go to build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/web.sh
packages=(chromium)
# A node from elsewhere may bring its own npm; Debian's is needed only without one.
command -v npm >/dev/null || packages+=(npm)
scripts/install-packages.sh "${packages[@]}"

# playwright-core drives the browser; pinned, and kept under build/.
playwright_version=1.66.1
node_dir=$root/build/web-deps/node
if [ "$(node -p "try { require('$node_dir/node_modules/playwright-core/package.json').version } catch { '' }")" != "$playwright_version" ]; then
  mkdir -p "$node_dir"
  [ -f "$node_dir/package.json" ] || echo '{ "private": true }' >"$node_dir/package.json"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent "playwright-core@$playwright_version"
fi

echo "== own-deck editing on wasm (node) =="
node --no-experimental-fetch build/wasm/kidcards_web_tests.js --gtest_brief=1
echo "== web page in a browser that cannot run the game =="
node tests/web/unsupported_browser.mjs build/web
echo "== web game by mouse on a desktop-sized page =="
node tests/web/desktop_mouse.mjs build/web
echo "== web safe area from the page's CSS =="
node tests/web/safe_area.mjs build/web
echo "== web offline copy replaced by a new version =="
node tests/web/offline_update.mjs build/web
echo "== web corner: how to add the game to the home screen =="
node tests/web/install_hint.mjs build/web build/web-test
echo "== web corner: microphone, photo picker, decks kept across reloads =="
node tests/web/corner.mjs build/web build/web-test
echo "== web storage: reloads, no or failing IndexedDB, a full disk, two tabs =="
node tests/web/storage.mjs build/web build/web-test
echo "== web play-through (headless Chromium, phone-sized touch) =="
node tests/web/play_through.mjs build/web build/web-test
