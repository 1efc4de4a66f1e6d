#!/usr/bin/env bash
# Prints the Board's first render, the unchanged refresh and scrolling of the real app in the real
# window (WebKitGTK) and in Chromium. Builds the host's automation variant and the server
# first, and gives the host a throwaway keyring.
#   bench/window/run.sh [runs]
#   bench/window/run.sh --profile [tasks]   where their time goes, from Chromium's CPU profile
#   bench/window/run.sh --trace [tasks [client build]]   what fills each long task, from Chromium's trace
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=build/e2e-host
scripts/build-host-automation.sh >/dev/null
export ORBILO_E2E_PORT=$(cat "$dir/port") ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server"
if [ "${1:-}" = --profile ]; then
  exec node bench/window/profile.mjs "${2:-5000}"
fi
if [ "${1:-}" = --trace ]; then
  exec node bench/window/trace.mjs "${@:2}"
fi
exec tests/credential/with-keyring.sh unlocked node bench/window/board.mjs "${1:-5}"
