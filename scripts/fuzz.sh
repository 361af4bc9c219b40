#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS
# TARGET is the name of fuzz/TARGET_fuzz.cpp (content, settings, wav, ...).
# Builds the "fuzz" preset (clang, libFuzzer, ASan + UBSan) if needed. The corpus
# grows in build/fuzz/corpus/TARGET from run to run, seeded from assets/ and the
# test fixtures; the log goes to build/fuzz/logs/, and any crashing input to
# build/fuzz/artifacts/TARGET/. Exits non-zero when the target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ] || [ ! -f "fuzz/$1_fuzz.cpp" ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS; targets:" \
    "$(cd fuzz && ls -- *_fuzz.cpp | sed 's/_fuzz\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=$2
build=build/fuzz

# scripts/fuzz-all.sh builds every target first and runs several of these at once,
# which must not build in the same tree at the same time.
if [ -z "${KC_FUZZ_BUILT:-}" ]; then
  if [ ! -f "$build/build.ninja" ]; then cmake --preset fuzz >/dev/null; fi
  cmake --build --preset fuzz --target "${target}_fuzz" -- -j6 >/dev/null
fi

corpus=$build/corpus/$target
seeds=$build/seeds/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts" "$build/logs"
rm -rf "$seeds"
mkdir -p "$seeds"
scripts/fuzz-seeds.sh "$target" "$seeds"

# The timeout is generous: long runs go at the lowest priority on a shared machine.
options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$artifacts/")
[ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

log=$build/logs/$target-$(date -u +%Y%m%dT%H%M%S).log
echo "fuzz $target for ${seconds}s, log $log"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A copy runs, so the build can be redone while a long run goes on.
program=$(mktemp "$build/${target}_fuzz.run.XXXXXX")
trap 'rm -f "$program"' EXIT
cp "$build/${target}_fuzz" "$program"
chmod +x "$program"
status=0
"$program" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+ +DONE|stat::number_of_executed_units' "$log" | tail -2 || true
if [ $status -ne 0 ]; then
  echo "fuzz $target FAILED (exit $status); see $log and $artifacts" >&2
  grep -E 'ERROR: |SUMMARY: |runtime error' "$log" | head -5 >&2 || true
fi
exit $status
