#!/usr/bin/env bash
# The fuzz targets over the decoders of outside input: built with clang, ASan and UBSan,
# each run briefly from its seeds (which include every input that once crashed it).
# bench/fuzz.sh runs them longer.
set -euo pipefail
cd "$(dirname "$0")/../.."
fuzz/run.sh "${ORBILO_FUZZ_SECONDS:-5}"
