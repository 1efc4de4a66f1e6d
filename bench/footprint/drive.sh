#!/usr/bin/env bash
# Runs one of this folder's benchmarks (SCRIPT.mjs) against the host's automation variant
# and the same client in Chromium, after building them, the client and the server.
#   drive.sh SCRIPT RUNS
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=build/e2e-host
scripts/build-host-automation.sh >/dev/null
# The earlier host, for benchmarks that measure it too (ORBILO_BASELINE=1) unless
# ORBILO_SIDES leaves it out.
if [ "${ORBILO_BASELINE:-}" = 1 ] && [[ ",${ORBILO_SIDES:-baseline}," == *,baseline,* ]]; then
  ORBILO_BASELINE_BINARY=$(bench/footprint/baseline.sh)
  export ORBILO_BASELINE_BINARY
fi
ORBILO_E2E_PORT=$(cat "$dir/port") ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server" ORBILO_WEB_DIR="$root/$dir/web" \
  tests/credential/with-keyring.sh unlocked node "bench/footprint/$1.mjs" "$2"
