#!/usr/bin/env bash
# Runs every fuzz target for a short while, to catch a regression in any parser:
# scripts/fuzz-all.sh SECONDS (20 when not given). Targets are the files
# fuzz/*_fuzz.cpp. Each target is one single-threaded process, so as many run at
# once as there are cores (FUZZ_JOBS to change); each still gets its SECONDS on a
# core of its own. Fails when any target found a fault; its log and input are
# kept under build/fuzz/ (see scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
parallel=${FUZZ_JOBS:-$(nproc)}

# The build's output is shown only when it fails, so a failing step's log says why.
quietly() {
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; echo "fuzz: '$*' failed" >&2; return 1; }
}
quietly cmake --preset fuzz
quietly cmake --build --preset fuzz -- -j"${FUZZ_BUILD_JOBS:-$(nproc)}"

# Each run's lines are kept apart and shown in the targets' order once all are done.
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT
targets=()
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" _fuzz.cpp)
  targets+=("$target")
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  (
    status=0
    KC_FUZZ_BUILT=1 scripts/fuzz.sh "$target" "$seconds" >"$outputs/$target.out" 2>&1 || status=$?
    echo "$status" >"$outputs/$target.status"
  ) &
done
wait

failed=()
for target in "${targets[@]}"; do
  cat "$outputs/$target.out"
  [ "$(cat "$outputs/$target.status" 2>/dev/null)" = 0 ] || failed+=("$target")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets that found faults: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a fault"
