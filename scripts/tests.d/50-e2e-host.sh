#!/usr/bin/env bash
# The session in the real host under Xvfb: the refresh token goes to a private
# keyring and a restarted host opens the workspace without signing in.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=build/e2e-host
scripts/build-host-automation.sh

export ORBILO_E2E_PORT=$(cat "$dir/port") ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server"
# One file at a time: they all serve on the one port the host was built for.
tests/credential/with-keyring.sh unlocked node --test --test-concurrency=1 --test-reporter=spec tests/e2e/host/
