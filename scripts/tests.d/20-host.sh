#!/usr/bin/env bash
# The native host: unit tests of the core, then the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh -DORBILO_AUTOMATION=ON
ctest --test-dir build -L host --output-on-failure -j2
node --test --test-reporter=spec tests/desktop/
