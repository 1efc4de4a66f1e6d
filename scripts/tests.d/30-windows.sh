#!/usr/bin/env bash
# The Windows host, cross-built with mingw-w64 from this tree: the portable core, the
# Credential Manager backend, the WebView2 shell's message path against a fake web view,
# the embedded asset table and the executable's resources, all run under wine in a
# private prefix inside the build folder (created on the first run).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-windows

# The asset table is packed on the build machine, by the native build's pack_assets,
# from the client's build output.
[ -f apps/web/dist/index.html ] || npm run --silent build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target pack_assets

cmake -S src/platform/windows -B "$build" -G Ninja -DORBILO_PACK_ASSETS="$PWD/build/src/tools/pack_assets" >/dev/null
cmake --build "$build"
export WINEPREFIX=$PWD/$build/wineprefix
# wineserver lingers after the last program ends; stop it with the suite.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
ctest --test-dir "$build" --output-on-failure
