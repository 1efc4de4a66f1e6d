#!/usr/bin/env bash
# Cold start to the sign-in card of the host and of the same client in Chromium --app, medians of 5 (or $1) runs.
# Builds the host's automation variant, its client and the server first.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=build/e2e-host
scripts/build-host-automation.sh >/dev/null
ORBILO_E2E_PORT=$(cat "$dir/port") ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server" ORBILO_WEB_DIR="$root/$dir/web" \
  tests/credential/with-keyring.sh unlocked node bench/footprint/coldstart.mjs "${1:-5}"
