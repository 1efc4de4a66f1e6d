#!/usr/bin/env bash
# The reference server: builds it (its own build folder), runs the unit tests,
# then the contract tests that drive the real binary over HTTPS.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-server -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBILO_BUILD_TESTS=ON >/dev/null
cmake --build build-server --target orbilo-server orbilo_server_tests
build-server/server/orbilo_server_tests --gtest_brief=1
ORBILO_SERVER_BIN="$PWD/build-server/server/orbilo-server" node --test tests/server/
