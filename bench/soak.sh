#!/usr/bin/env bash
# A bounded soak of the server (SOAK_SECONDS, default 60; SOAK_SOCKETS live sockets,
# default 300), optimised build in its own folder. Prints memory, descriptors, stored files
# against rows at the start and the end, and the integrity check; fails on any error.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target orbilo-server
ORBILO_SERVER_BIN="$PWD/build-bench/server/orbilo-server" node bench/soak/soak.mjs
