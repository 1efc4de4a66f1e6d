#!/usr/bin/env bash
# The Windows credential store: the portable rules and the Credential Manager
# backend, cross-built with mingw-w64 and run under wine in a private prefix
# inside the build folder (created on the first run).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-windows
cmake -S src/platform/windows -B "$build" -G Ninja >/dev/null
cmake --build "$build"
export WINEPREFIX=$PWD/$build/wineprefix
# wineserver lingers after the last program ends; stop it with the suite.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
ctest --test-dir "$build" --output-on-failure
