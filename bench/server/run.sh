#!/usr/bin/env bash
# Builds the server optimised (its own build folder) and runs the benchmark.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target orbilo-server server_snapshot_bench
ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" BENCH_SNAPSHOT_BIN="$PWD/build-bench/bench/server/server_snapshot_bench" \
  node bench/server/state.bench.mjs
ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" node bench/server/photos.bench.mjs
ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" node bench/server/databases.bench.mjs
ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" node bench/server/flood.bench.mjs
