#!/usr/bin/env bash
# Installs what the windowed benchmarks need on top of scripts/setup.sh: a virtual
# X display and Mesa's software OpenGL (llvmpipe), so a machine without a display
# runs a real window with SDL's accelerated "opengl" renderer.
# Does nothing when they are all present already.
set -euo pipefail

packages=(xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils)

"$(dirname "$0")/../scripts/install-packages.sh" "${packages[@]}"
