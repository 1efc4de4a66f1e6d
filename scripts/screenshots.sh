#!/usr/bin/env bash
# The screenshot tour: the main screens at 1360x880 and 560x880, one PNG each, in the
# real window (the host under Xvfb with a private keyring, against a local server with
# the demo data) and in Chromium, side by side:
#   scripts/screenshots.sh [FOLDER]     (default: build/screenshots/<time>)
# The screens are listed in tests/e2e/tour/screens.mjs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
folder=$(realpath -m "${1:-build/screenshots/$(date +%Y%m%d-%H%M%S)}")
mkdir -p "$folder/host" "$folder/chromium"

scripts/build-host-automation.sh
dir=build/e2e-host
ORBILO_E2E_PORT=$(cat "$dir/port") ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server" \
  tests/credential/with-keyring.sh unlocked node tests/e2e/tour/host-tour.mjs "$folder/host"

# The same tour in Chromium, with its accessibility checks.
ORBILO_TOUR_DIR="$folder/chromium" npm run --silent e2e -- tests/e2e/tour.test.ts

echo "Screenshots: $folder/host (the real window) and $folder/chromium"
