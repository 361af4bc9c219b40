#!/usr/bin/env bash
# Builds the game for the web into build/web/ (a static site: page, manifest,
# service worker, icons, kidcards.js/.wasm/.data), with Debian's emscripten.
#   scripts/web.sh           build
#   scripts/web.sh --serve   build, then serve build/web/ on port 8080 (PORT=... to change)
#
# Emscripten's own ports download their sources at build time, so SDL2 and FreeType
# are built here from Debian's source packages instead, once, and kept under
# build/web-deps/ (delete that folder to build them again).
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
packages=(emscripten nodejs)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten finds its node modules here.
export NODE_PATH=/usr/share/nodejs
deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
mkdir -p "$deps"

# Source packages through a private apt configuration, so the machine's own
# sources list is left as it is.
fetch_source() {  # package, directory the unpacked source lands in
  local package=$1 dir=$2
  [ -d "$deps/src/$dir" ] && return
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$deps/src"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$apt/sources.list"
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists")
  [ -f "$apt/updated" ] || { apt-get "${opts[@]}" update -q >/dev/null && touch "$apt/updated"; }
  (cd "$deps/src" && apt-get "${opts[@]}" source --download-only -q "$package" >/dev/null 2>&1)
  local orig
  orig=$(ls "$deps/src/${package}"_*.orig.tar.* | head -n 1)
  tar -xf "$orig" -C "$deps/src"
  [ -d "$deps/src/$dir" ] || { echo "web.sh: $orig did not unpack to $dir" >&2; exit 1; }
}

# SDL2 with only what the game uses: video, events, touch and timers. Sound goes
# through emscripten's OpenAL, so SDL's audio is off, and so are the subsystems a
# browser game never asks for. The known answers of the configure checks are
# preloaded (cmake/web/sdl2-checks.cmake): each check is a whole emcc run, and
# asking them all took minutes.
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  fetch_source libsdl2 SDL2-2.26.5
  echo "== SDL2 for wasm =="
  emcmake cmake -S "$deps/src/SDL2-2.26.5" -B "$deps/build-sdl2" -G Ninja -C "$root/cmake/web/sdl2-checks.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_CPUINFO=OFF >"$deps/sdl2-configure.log"
  cmake --build "$deps/build-sdl2" -j "$jobs" >/dev/null
  cmake --install "$deps/build-sdl2" >/dev/null
fi

# FreeType, static and alone: no zlib, libpng, bzip2, brotli or HarfBuzz.
if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  fetch_source freetype freetype-2.12.1
  echo "== FreeType for wasm =="
  emcmake cmake -S "$deps/src/freetype-2.12.1" -B "$deps/build-freetype" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    >"$deps/freetype-configure.log"
  cmake --build "$deps/build-freetype" -j "$jobs" >/dev/null
  cmake --install "$deps/build-freetype" >/dev/null
fi

echo "== kidcards for wasm =="
emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DKC_WEB_DEPS="$prefix" -DKC_WEB_SITE_DIR="$root/build/web" \
  -DKC_BUILD_TESTS=OFF -DKC_BUILD_BENCH=OFF >/dev/null
cmake --build build/wasm -j "$jobs"
echo "The web build is in build/web/"

if $serve; then
  exec node scripts/web_server.mjs build/web "${PORT:-8080}"
fi
