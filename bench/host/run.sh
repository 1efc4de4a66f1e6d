#!/usr/bin/env bash
# Prints the host's figures: serve() against a bare Brotli decode per asset, and the time
# from process start to first paint. Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh -DORBILO_AUTOMATION=ON >/dev/null
build/bench/host/host_serve_bench
node bench/host/startup.mjs "${1:-5}"
