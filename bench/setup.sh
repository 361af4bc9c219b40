#!/usr/bin/env bash
# Installs what the windowed benchmarks need on top of scripts/setup.sh: a virtual
# X display and Mesa's software OpenGL (llvmpipe), so a machine without a display
# runs a real window with SDL's accelerated "opengl" renderer.
# Does nothing when they are all present already.
set -euo pipefail

packages=(xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
