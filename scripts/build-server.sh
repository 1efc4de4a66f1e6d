#!/usr/bin/env bash
# Builds the given server targets (default: orbilo-server) in the shared build folder,
# configuring it first when nothing has yet or when it was configured without the tests
# (as ./run does). The client and the host are not rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ] || ! grep -qx 'ORBILO_BUILD_TESTS:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=ON >/dev/null
fi
(($#)) || set -- orbilo-server
cmake --build build --target "$@"
