#!/usr/bin/env bash
# The live channel: the server's protocol rules, then the client's live module
# against a real orbilo-server that the tests start and stop themselves, on SQLite
# and on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh orbilo-server orbilo_live_tests
build/server/live/orbilo_live_tests --gtest_brief=1
export ORBILO_SERVER_BIN="$PWD/build/server/orbilo-server"
echo "--- on SQLite"
npx vitest run --config tests/live/vitest.config.ts
echo "--- on PostgreSQL"
node tests/postgres/with-cluster.mjs npx vitest run --config tests/live/vitest.config.ts
