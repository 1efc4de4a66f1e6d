#!/usr/bin/env bash
# Builds the server as it was before its work on many teams per server (optimised, once),
# so that the server benchmark measures it beside today's in the same run and on the same
# data: figures taken on other days move with the machine and with the seed. Prints the
# binary's path.
#   baseline.sh        (ORBILO_SERVER_BASELINE_COMMIT picks another commit)
set -euo pipefail
cd "$(dirname "$0")/../.."
commit=$(git rev-parse "${ORBILO_SERVER_BASELINE_COMMIT:-9df6b66c69669e7727f9d3224ad5f689b80e8a6c}^{commit}")
tree=build/baseline/server-$commit
binary=$PWD/$tree/cmake/server/orbilo-server
if [ ! -x "$binary" ]; then
  rm -rf "$tree"
  mkdir -p "$tree"
  git archive "$commit" CMakeLists.txt cmake server | tar -x -C "$tree"
  cmake -S "$tree" -B "$tree/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF >/dev/null
  cmake --build "$tree/cmake" --target orbilo-server >&2
fi
echo "$binary"
