#!/usr/bin/env bash
# Runs each suite of scripts/tests.d in name order; every suite runs even when an
# earlier one failed. A name given as an argument runs only the suites containing it.
# A suite that runs longer than ORBILO_SUITE_TIMEOUT seconds (default 900) is stopped,
# with everything it started, and counts as failed.
set -uo pipefail
cd "$(dirname "$0")/.."
limit=${ORBILO_SUITE_TIMEOUT:-900}
passed=0 failed=0 failures=()

run_suite() {
  # timeout puts the suite into a process group of its own and, when time is up,
  # signals the whole group, so nothing the suite started is left behind.
  timeout --kill-after=10 "$limit" bash "$1" &
  local pid=$!
  wait "$pid"
  local status=$?
  ((status == 124 || status == 137)) && echo "--- $1 ran longer than $limit s and was stopped" >&2
  # Nothing a suite started may outlive it.
  kill -KILL -- "-$pid" 2>/dev/null
  return "$status"
}

for suite in scripts/tests.d/*.sh; do
  name=$(basename "$suite" .sh)
  if (($#)) && [[ "$name" != *"$1"* ]]; then continue; fi
  echo "=== $name"
  start=$SECONDS
  if run_suite "$suite"; then
    passed=$((passed + 1)); echo "=== $name: ok ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1)); failures+=("$name"); echo "=== $name: FAILED ($((SECONDS - start)) s)"
  fi
done
((failed)) && echo "Failed suites: ${failures[*]}"
echo "suites: $passed passed, $failed failed"
((failed == 0))
