#!/usr/bin/env bash
# The web build's tests: builds build/web/ (scripts/web.sh), runs the own-deck
# editing tests built for wasm under node, then plays the game in three browser
# engines (tests/web/): Debian's Chromium, headless, through playwright-core;
# WebKitGTK through its WebDriver (webkit2gtk-driver) and selenium-webdriver; and
# Firefox ESR through puppeteer-core over WebDriver BiDi. The last two run under
# one Xvfb (headless Firefox has no WebGL here). Screenshots and, on a failure, the
# trace go to build/web-test/ENGINE/; each engine's time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/web.sh
packages=(chromium xvfb webkit2gtk-driver firefox-esr)
# A node from elsewhere may bring its own npm; Debian's is needed only without one.
command -v npm >/dev/null || packages+=(npm)
scripts/install-packages.sh "${packages[@]}"

# The drivers, pinned, kept under build/.
node_dir=$root/build/web-deps/node
drivers=(playwright-core@1.66.1 selenium-webdriver@4.54.0 puppeteer-core@26.3.0)
missing=()
for driver in "${drivers[@]}"; do
  name=${driver%@*} version=${driver##*@}
  [ "$(node -p "try { require('$node_dir/node_modules/$name/package.json').version } catch { '' }")" = "$version" ] ||
    missing+=("$driver")
done
if [ ${#missing[@]} -gt 0 ]; then
  mkdir -p "$node_dir"
  [ -f "$node_dir/package.json" ] || echo '{ "private": true }' >"$node_dir/package.json"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent "${missing[@]}"
fi

echo "== own-deck editing on wasm (node) =="
node --no-experimental-fetch build/wasm/kidcards_web_tests.js --gtest_brief=1
echo "== the browser benchmark's two pages (the engine's and PixiJS's) load and run =="
bench/web/setup.sh && node bench/web_pixi_bench.mjs --check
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
echo "== web play by keyboard and an emulated gamepad ==" && node tests/web/keyboard_play.mjs build/web build/web-test
# The deck packs' desktop side is the native deck tool.
[ -x build/release/kidcards-deck ] || { cmake --preset release >/dev/null && cmake --build --preset release --target kidcards-deck; }

# One X server for the engines that need a window; it picks a free display.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "test-web.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$display_file")

times=()
timed() {
  local start=$SECONDS
  node "tests/web/$1.mjs" "${@:2}"
  times+=("$1 in $engine: $((SECONDS - start)) s")
}
for engine in chromium webkit firefox; do
  out=build/web-test/$engine
  echo "== web corner in $engine: names typed, a photo picked, decks kept across reloads =="
  timed corner build/web "$out" "$engine"
  echo "== web play-through in $engine (phone-sized, by touch where the engine has it) =="
  timed play_through build/web "$out" "$engine"
  echo "== web storage in $engine: reloads, no or failing IndexedDB, a full disk, two tabs =="
  timed storage build/web "$out" "$engine"
  echo "== web deck packs in $engine: desktop to browser, shared, to a fresh browser, back to the desktop =="
  timed share_deck build/web "$out" build/release/kidcards-deck "$engine"
done
printf 'browser engines:\n'
printf '  %s\n' "${times[@]}"
