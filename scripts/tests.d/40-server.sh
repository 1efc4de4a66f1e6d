#!/usr/bin/env bash
# The reference server: builds it in the shared build folder, runs the unit tests,
# then the contract tests that drive the real binary over HTTPS.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh orbilo-server orbilo_server_tests
build/server/orbilo_server_tests --gtest_brief=1
ORBILO_SERVER_BIN="$PWD/build/server/orbilo-server" node --test tests/server/
