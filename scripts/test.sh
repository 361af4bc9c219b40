#!/usr/bin/env bash
# Builds and checks everything: the optimised build and its tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, readable test names, and
# the Debian package. One line a step and a summary; each step's whole output is
# kept in build/test-logs/STEP.log, which a failure points to.
#
# A further check is one more line at the end: `step NAME COMMAND [ARGS...]`.
set -uo pipefail
cd "$(dirname "$0")/.."

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
# KC_JOBS limits the parallel jobs on a shared machine.
jobs=${KC_JOBS:-$(nproc)}
started=$(date +%s)
passed=()
failed=()

# Runs one step with its output in its log; prints its outcome and how long it took.
# A step whose build failed is skipped, as are the steps that need it.
step() {
  local name=$1
  shift
  local log="$logs/$name.log" begun=$SECONDS
  printf '%-22s ' "$name"
  if "$@" >"$log" 2>&1; then
    printf 'ok      %4ds\n' $((SECONDS - begun))
    passed+=("$name")
    return 0
  fi
  printf 'FAILED  %4ds   see %s\n' $((SECONDS - begun)) "$log"
  # The part of the log that says what went wrong: the failed tests, or the last lines.
  if grep -q "The following tests FAILED" "$log"; then
    sed -n '/The following tests FAILED/,$p' "$log" | head -n 40 | sed 's/^/    /'
  else
    tail -n 15 "$log" | sed 's/^/    /'
  fi
  failed+=("$name")
  return 1
}

# ctest's summary line ("100% tests passed, 0 tests failed out of 1234") as the
# step's last line, so the log ends with the count.
run_tests() {
  ctest --preset "$1" -j "$jobs" --output-on-failure
}

build() {
  cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"
}

# Every test name must read as words: a case of a table needs a name of its own,
# not a number ("/0") nor its parameter's bytes.
readable_test_names() {
  local unreadable
  unreadable=$(build/release/kidcards_tests --gtest_list_tests |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | grep -E '/[0-9]+$' || true)
  unreadable+=$(cd build/release && ctest -N | grep -E 'byte object' || true)
  if [ -n "$unreadable" ]; then
    echo "test cases without a readable name:"
    echo "$unreadable"
    return 1
  fi
  echo "every test case has a readable name"
}

step setup scripts/setup.sh || { echo "setup failed; nothing else can run"; exit 1; }
if step build-release build release; then
  step tests-release run_tests release
  step test-names readable_test_names
  step package scripts/package-check.sh build/release
fi
step build-asan build asan && step tests-asan run_tests asan
step fuzz scripts/fuzz-all.sh 20
step tools-tests scripts/test_tools.sh
step web scripts/test-web.sh

elapsed=$(($(date +%s) - started))
echo
# Each suite's count in the plain form "N passed, N failed", from ctest's own
# "100% tests passed, 0 tests failed out of N".
for name in tests-release tests-asan; do
  summary=$([ -f "$logs/$name.log" ] && grep -E 'tests failed out of' "$logs/$name.log" | tail -n 1)
  [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]] &&
    echo "$name: $((BASH_REMATCH[2] - BASH_REMATCH[1])) passed, ${BASH_REMATCH[1]} failed"
done
if [ ${#failed[@]} -eq 0 ]; then
  echo "all ${#passed[@]} steps passed in ${elapsed}s; logs in $logs/"
  exit 0
fi
echo "${#failed[@]} of $((${#passed[@]} + ${#failed[@]})) steps failed (${failed[*]}) in ${elapsed}s; logs in $logs/"
exit 1
