#!/usr/bin/env bash
# Runs every fuzz target longer than the test suite does (default 120 s each) and prints
# CPU time, executions and corpus size per target.
#   bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
exec fuzz/run.sh "${1:-120}" "${@:2}"
