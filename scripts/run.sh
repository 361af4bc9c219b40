#!/usr/bin/env bash
# Builds kidcards and opens the game in a window on its built-in content. Extra
# arguments go to the game (`scripts/run.sh --headless --seconds 5` runs it without
# a window; `--headless` alone runs ten seconds and says so). Without a display the
# game says so and gives a headless command that works.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build
log=build/run-build.log

# Ninja's "[done/total]" lines as one line of progress: rewritten in place on a
# terminal, a new line every tenth of the way otherwise. The end, 100 %, is said once
# the build has succeeded (finish_progress): ninja's last line may be short of it,
# and a build with nothing to do has no step but the glob check.
show_progress() {
  local line done total percent shown=-1
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    ((done < total)) || continue
    percent=$((100 * done / total))
    if [ -t 1 ]; then
      printf '\r  building: %d of %d steps (%d%%)' "$done" "$total" "$percent"
    elif ((percent / 10 != shown)); then
      shown=$((percent / 10))
      printf '  building: %d of %d steps (%d%%)\n' "$done" "$total" "$percent"
    fi
  done
  return 0
}

finish_progress() {
  if [ -t 1 ]; then printf '\r\033[K'; fi
  echo "  building: $1"
}

echo "run.sh: building the game (a first build takes a few minutes; the whole output goes to $log)"
built=true
if ! cmake --preset release >"$log" 2>&1; then
  built=false
elif ! cmake --build --preset release -j "$(nproc)" --target kidcards 2>&1 | tee -a "$log" | show_progress; then
  built=false
fi
if ! $built; then
  finish_progress "failed"
  cat "$log" >&2
  echo "run.sh: the build failed; its output is above and in $log" >&2
  exit 1
fi
finish_progress "done (100%)"
echo "run.sh: starting kidcards $(build/release/kidcards --version | cut -d' ' -f2)"
exec build/release/kidcards "$@"
