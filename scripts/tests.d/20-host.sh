#!/usr/bin/env bash
# The native host: unit tests of the core, then the real window under Xvfb. The desktop
# tests run against a private, unlocked gnome-keyring (the page's credential calls reach
# the real Secret Service backend) and once more with no Secret Service at all.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh -DORBILO_AUTOMATION=ON
ctest --test-dir build -L host --output-on-failure -j2
tests/credential/with-keyring.sh unlocked node --test --test-concurrency=1 --test-reporter=spec tests/desktop/
tests/credential/with-keyring.sh no-service node --test --test-reporter=spec tests/desktop/credential.test.mjs
