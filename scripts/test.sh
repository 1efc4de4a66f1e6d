#!/usr/bin/env bash
# Runs each suite of scripts/tests.d in name order; every suite runs even when an
# earlier one failed. A name given as an argument runs only the suites containing it.
set -uo pipefail
cd "$(dirname "$0")/.."
passed=0 failed=0 failures=()
for suite in scripts/tests.d/*.sh; do
  name=$(basename "$suite" .sh)
  if (($#)) && [[ "$name" != *"$1"* ]]; then continue; fi
  echo "=== $name"
  start=$SECONDS
  if bash "$suite"; then
    passed=$((passed + 1)); echo "=== $name: ok ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1)); failures+=("$name"); echo "=== $name: FAILED ($((SECONDS - start)) s)"
  fi
done
((failed)) && echo "Failed suites: ${failures[*]}"
echo "suites: $passed passed, $failed failed"
((failed == 0))
