#!/usr/bin/env bash
# Several servers on one PostgreSQL database behind HAProxy: the tests start a
# private cluster, the servers and the balancer on loopback ports, and stop them.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh orbilo-server
export ORBILO_SERVER_BIN="$PWD/build/server/orbilo-server"
node --test tests/instances/
