#!/usr/bin/env bash
# The reference server: builds it in the shared build folder, runs the unit tests,
# then the contract tests that drive the real binary over HTTPS, once on SQLite and
# once on a private PostgreSQL cluster that the run starts and removes.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh orbilo-server orbilo_server_tests
build/server/orbilo_server_tests --gtest_brief=1
export ORBILO_SERVER_BIN="$PWD/build/server/orbilo-server"
# Each file starts servers of its own and mostly waits on them: at least four files at
# a time, also where node's default (one less than the cores) would run them one by one.
files=(--test-concurrency=$(( $(nproc) > 4 ? $(nproc) - 1 : 4 )))
echo "--- contract tests on SQLite"
node --test "${files[@]}" tests/server/
echo "--- contract tests on PostgreSQL"
node tests/postgres/with-cluster.mjs node --test "${files[@]}" tests/server/
