#!/usr/bin/env bash
# Installs every Debian package kidcards needs to build, run and test.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libopenal-dev libasound2-dev libstb-dev nlohmann-json3-dev libtweeny-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts are read, measured and rasterised with FreeType
  libfreetype-dev
  # the deck tool: zip packs, photo orientation, sound conversion and loudness, the offline voice
  libzip-dev libexif-dev libvorbis-dev libmpg123-dev libsamplerate0-dev libebur128-dev flite1-dev
  # photos decoded at the size a card needs (libjpeg-turbo's scaled decoding)
  libjpeg62-turbo-dev
  # the deck tool and the corner: HEIC/HEIF photos (an iPhone's), decoded and, for the tests, encoded
  libheif-dev
  # the font the drawing tests write text with
  fonts-dejavu-core
  # the content tools' tests (scripts/test_tools.sh)
  python3-numpy
  # the package check: making the .deb and checking it as Debian does
  dpkg-dev file lintian appstream desktop-file-utils
  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-dev
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
