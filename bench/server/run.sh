#!/usr/bin/env bash
# Builds the server optimised (its own build folder) and the server before its work on many
# teams per server (baseline.sh), and runs the benchmarks of both against the same data.
# wrk (Debian's `wrk`, in scripts/packages-test.txt) drives `state`.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v wrk >/dev/null || { echo "wrk is missing: install Debian's wrk (scripts/packages-test.txt)" >&2; exit 1; }
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target orbilo-server
baseline=$(bench/server/baseline.sh)
export ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" BASELINE_SERVER_BIN="$baseline"
node bench/server/state.bench.mjs
# Each held socket takes a descriptor on both sides: fewer when the limit is lower.
sockets=$(( $(ulimit -n) - 2000 ))
(( sockets > 15000 )) && sockets=15000
BENCH_LIVE_SOCKETS=${BENCH_LIVE_SOCKETS:-$sockets} node bench/server/live.bench.mjs
node bench/server/photos.bench.mjs
node bench/server/databases.bench.mjs
node bench/server/flood.bench.mjs
node bench/server/instances.bench.mjs
