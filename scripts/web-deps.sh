#!/usr/bin/env bash
# Builds, for wasm, the C libraries the game needs that emscripten does not bring
# offline, each from Debian's own source package. Each library is built once into a
# cache outside the tree (KC_CACHE_DIR, else ~/.cache/kidcards), in a folder named by
# emscripten's package version, the library and a key of how it is built (its
# options and the files of cmake/web/ it uses), so a new clone on the same machine
# builds none of them again and two checkouts that build one differently never
# overwrite each other's. The checkout's prefix, build/web-deps/prefix, is then
# filled from the cache. Called by scripts/web.sh, with emscripten installed and
# NODE_PATH set; prints how long each library took that had to be built.
#   SDL2, FreeType          the game itself
#   libogg, libvorbis(enc)  the own-deck editor: recordings stored as Ogg Vorbis
#   libsamplerate, libebur128  ... resampled and brought to the voices' loudness
#   libexif                 ... photos turned upright
#   mpg123                  ... MP3 recordings read
#   flite                   ... the offline voice for cards without a recording
#   zlib, libzip            ... decks packed to share and unpacked from a pack
#   GoogleTest              the own-deck tests, run on wasm under node
#                           (from /usr/src/googletest, Debian's googletest package)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${KC_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kidcards}
deps=$cache/web-deps/emscripten-$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)
prefix=$root/build/web-deps/prefix
jobs=${JOBS:-$(nproc)}
mkdir -p "$deps" "$prefix"
# Two checkouts building at once share the cache: the second waits for the first.
exec 9>"$deps/.lock"
flock 9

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
  local orig
  orig=$(ls "$deps/src/${package}"_*.orig.tar.* 2>/dev/null | head -n 1 || true)
  if [ -z "$orig" ]; then
    (cd "$deps/src" && apt-get "${opts[@]}" source --download-only -q "$package" >/dev/null 2>&1) || true
    orig=$(ls "$deps/src/${package}"_*.orig.tar.* 2>/dev/null | head -n 1 || true)
    [ -n "$orig" ] || { echo "web-deps.sh: apt-get source $package gave no source tarball" >&2; exit 1; }
  fi
  tar -xf "$orig" -C "$deps/src"
  [ -d "$deps/src/$dir" ] || { echo "web-deps.sh: $orig did not unpack to $dir" >&2; exit 1; }
}

# The key of one library's build: its arguments (paths in this checkout relative to
# it, so every clone gets the same key) and the content of every file or folder of
# this checkout they name.
recipe_key() {
  local arg
  for arg in "$@"; do
    echo "${arg//$root\//}"
    case "$arg" in
      "$root"/*) [ -e "$arg" ] && (cd "$root" && find "${arg#"$root"/}" -type f -print0 | sort -z | xargs -0 sha256sum) ;;
    esac
  done | sha256sum | cut -c1-16
}

# One library: fetched, configured with the given CMake source folder and options,
# built and installed into its cache folder unless that is there already, then
# copied into the checkout's prefix. A package of "-" is a source already on the
# machine.
build_library() {  # name, package, unpacked directory, CMake source, options...
  local name=$1 package=$2 dir=$3 source=$4
  shift 4
  local key installed
  key=$(recipe_key "$package" "$dir" "$source" "$@")
  installed=$deps/$name-$key
  if [ ! -f "$installed/.built" ]; then
    # The two lanes below fetch one at a time: they share the private apt folders.
    [ "$package" = - ] || { flock 8 && fetch_source "$package" "$dir"; } 8>"$deps/.fetch-lock"
    echo "== $name for wasm =="
    rm -rf "$deps/build-$name" "$installed"
    local start=$SECONDS
    emcmake cmake -S "$source" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$installed" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name-configure.log" 2>&1
    cmake --build "$deps/build-$name" -j "$jobs" >"$deps/$name-build.log"
    cmake --install "$deps/build-$name" >/dev/null
    rm -rf "$deps/build-$name"
    touch "$installed/.built"
    echo "   $name: $((SECONDS - start)) s"
  fi
  cp -a "$installed/." "$prefix/"
  rm -f "$prefix/.built"
}

src=$deps/src

# The libraries build in two lanes at once: much of a library's time is its configure
# checks, one emcc run after another on one core. A library that needs another
# (vorbis ogg, libzip zlib) is in its lane after it.
lane_one() {
  # SDL2 with only what the game uses: video, events, touch, timers and game
  # controllers (the page's Gamepad API, through SDL's joystick part). Sound goes
  # through emscripten's OpenAL and the microphone through the page, so SDL's audio is
  # off, and so are the subsystems a browser game never asks for. The known answers of
  # the configure checks are preloaded (cmake/web/sdl2-checks.cmake): each check is a
  # whole emcc run, and asking them all took minutes.
  build_library SDL2 libsdl2 SDL2-2.26.5 "$src/SDL2-2.26.5" -C "$root/cmake/web/sdl2-checks.cmake" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=ON \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_CPUINFO=OFF

  build_library ogg libogg libogg-1.3.5 "$src/libogg-1.3.5" -C "$root/cmake/web/ogg-checks.cmake" \
    -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF

  build_library vorbis libvorbis libvorbis-1.3.7 "$src/libvorbis-1.3.7" -DBUILD_TESTING=OFF

  # Only the medium converter, the one the editor uses: the best one's tables alone
  # are 1.4 MB of wasm.
  build_library samplerate libsamplerate libsamplerate-0.2.2 "$src/libsamplerate-0.2.2" \
    -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON \
    -DLIBSAMPLERATE_ENABLE_SINC_BEST_CONVERTER=OFF -DLIBSAMPLERATE_ENABLE_SINC_FAST_CONVERTER=OFF

  build_library ebur128 libebur128 libebur128-1.2.6 "$src/libebur128-1.2.6" -DENABLE_TESTS=OFF

  build_library gtest - googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS=-fexceptions
}

lane_two() {
  # FreeType, static and alone: no zlib, libpng, bzip2, brotli or HarfBuzz.
  build_library FreeType freetype freetype-2.12.1 "$src/freetype-2.12.1" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

  build_library mpg123 mpg123 mpg123-1.31.2 "$src/mpg123-1.31.2/ports/cmake" \
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/web/mpg123-checks.cmake" -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF \
    -DNETWORK=OFF

  # libexif's and flite's own builds do not cross-compile for wasm; their file lists
  # are in cmake/web/.
  build_library libexif libexif libexif-libexif-0_6_24-release "$root/cmake/web/libexif" \
    -DLIBEXIF_SOURCE="$src/libexif-libexif-0_6_24-release"

  build_library flite flite flite-2.2 "$root/cmake/web/flite" -DFLITE_SOURCE="$src/flite-2.2"

  # zlib alone (from its file list in cmake/web/zlib/: Debian's tarball lacks what
  # zlib's own build needs), then libzip on it with no other compression or crypto:
  # packs are plain deflate.
  build_library zlib zlib zlib-1.2.13.dfsg "$root/cmake/web/zlib" -DZLIB_SOURCE="$src/zlib-1.2.13.dfsg"

  # libzip takes in zlib's headers, so its key covers zlib's recipe (the variable is
  # otherwise unused).
  build_library libzip libzip libzip-1.7.3 "$src/libzip-1.7.3" -C "$root/cmake/web/libzip-checks.cmake" \
    -DKC_ZLIB_RECIPE="$root/cmake/web/zlib" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

lane_one &
one=$!
lane_two &
two=$!
status=0
wait "$one" || status=1
wait "$two" || status=1
exit "$status"
