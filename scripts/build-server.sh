#!/usr/bin/env bash
# Builds the given server targets (default: orbilo-server) in the shared build folder,
# configuring it first when nothing has yet. The client and the host are not rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
(($#)) || set -- orbilo-server
cmake --build build --target "$@"
