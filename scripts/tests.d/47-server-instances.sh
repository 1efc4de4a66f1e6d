#!/usr/bin/env bash
# Several servers on one PostgreSQL database behind HAProxy: the tests start a
# private cluster, the servers and the balancer on loopback ports, and stop them.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh orbilo-server
export ORBILO_SERVER_BIN="$PWD/build/server/orbilo-server"
# Each file starts servers and a balancer of its own and mostly waits on them: at least
# four files at a time, also where node's default would run them one by one.
node --test --test-concurrency=$(( $(nproc) > 4 ? $(nproc) - 1 : 4 )) tests/instances/
