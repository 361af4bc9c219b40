#!/usr/bin/env bash
# Regenerates every generated asset of the game from the sources in tools/: card and
# screen pictures, spoken clips, sound effects, music, fonts and the deck files.
# Installs what it needs first (Debian packages and the npm packages of tools/).
# The same sources give the same files, so a run with no changes leaves git clean.
#
#   tools/make_content.sh            install, make everything, check it
#   tools/make_content.sh --no-install   when the tools are known to be there
set -euo pipefail

TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's python has mido; a python earlier on PATH (pyenv) may not.
PYTHON=/usr/bin/python3
# No __pycache__ folders in the work tree.
export PYTHONDONTWRITEBYTECODE=1

PACKAGES=(
  festival festvox-us-slt-hts   # the voice
  sox libsox-fmt-all vorbis-tools   # trimming, synthesis, measuring; Ogg Vorbis encoding
  librsvg2-bin                  # SVG to PNG
  fluidsynth fluid-soundfont-gm python3-mido   # music
  sonic-pi-samples              # CC0 samples for two effects
  fonts-sil-andika fonts-quicksand   # shipped fonts; Quicksand also draws the title
  python3-numpy                 # measuring where a clip's sound begins and ends
  pocketsphinx pocketsphinx-en-us   # the intelligibility check: a recogniser listens to every clip
)
# Generated wholly by the scripts below: cleared first so no file outlives its source.
GENERATED=(cards decks pictures sounds music fonts)

install_tools() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  # npm fetches the emoji artwork; a machine may already have its own node and npm.
  command -v npm >/dev/null || missing+=(nodejs npm)
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
  (cd "$TOOLS" && npm ci --no-audit --no-fund --loglevel=error)
}

if [[ "${1:-}" != "--no-install" ]]; then
  install_tools
fi

# rsvg-convert finds the title's font through fontconfig.
fc-list | grep -qi quicksand || { echo "Quicksand is not installed: the title would be drawn in another font" >&2; exit 1; }

for folder in "${GENERATED[@]}"; do
  rm -rf "${TOOLS:?}/../assets/$folder"
done

cd "$TOOLS"
"$PYTHON" make_card_pictures.py
"$PYTHON" make_ui_pictures.py
"$PYTHON" make_icons.py
"$PYTHON" make_decks.py
"$PYTHON" make_voices.py
# Both checks print a line per clip; only the clips that fail and the totals are shown.
"$PYTHON" check_voice_ends.py | grep -v "^  "
"$PYTHON" make_sounds.py
"$PYTHON" make_music.py
"$PYTHON" copy_fonts.py
"$PYTHON" check_content.py
"$PYTHON" check_voices.py --least 0.9 | grep -v "^  "
