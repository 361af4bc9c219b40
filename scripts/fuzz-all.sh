#!/usr/bin/env bash
# Runs every fuzz target for a short while, to catch a regression in any parser:
# scripts/fuzz-all.sh SECONDS (20 when not given). Targets are the files
# fuzz/*_fuzz.cpp. Fails when any target found a fault; its log and input are
# kept under build/fuzz/ (see scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

# The build's output is shown only when it fails, so a failing step's log says why.
quietly() {
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; echo "fuzz: '$*' failed" >&2; return 1; }
}
quietly cmake --preset fuzz
quietly cmake --build --preset fuzz -- -j"${FUZZ_BUILD_JOBS:-$(nproc)}"

failed=()
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" _fuzz.cpp)
  scripts/fuzz.sh "$target" "$seconds" || failed+=("$target")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that found faults: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a fault"
