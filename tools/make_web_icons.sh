#!/usr/bin/env bash
# Makes the web build's home-screen icons (web/icons/) from the game's own art: the
# animals deck's lion on the game's grass green. "any" icons have rounded corners;
# the maskable one fills the square and keeps the lion inside the middle 80 %,
# which is all a phone's mask is sure to show. Needs ImageMagick (Debian's
# imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."
art=assets/cards/animals/category.png
green='#7ec850'
out=web/icons
mkdir -p "$out"

rounded() {  # size, file
  local size=$1 file=$2 radius=$(( $1 / 5 )) inner=$(( $1 * 78 / 100 ))
  convert -size "${size}x${size}" xc:none -fill "$green" \
    -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $radius,$radius" \
    \( "$art" -resize "${inner}x${inner}" \) -gravity center -composite \
    -strip "PNG32:$file"
}
rounded 192 "$out/icon-192.png"
rounded 512 "$out/icon-512.png"
# iOS rounds the corners itself and wants no transparency.
convert -size 180x180 "xc:$green" \( "$art" -resize 140x140 \) -gravity center -composite -strip "PNG24:$out/icon-180.png"
convert -size 512x512 "xc:$green" \( "$art" -resize 330x330 \) -gravity center -composite -strip "PNG24:$out/icon-maskable-512.png"
