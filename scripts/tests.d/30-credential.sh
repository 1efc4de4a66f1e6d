#!/usr/bin/env bash
# The credential store: the portable rules against the fake and, on Linux, the
# Secret Service backend against a private gnome-keyring the tests start themselves.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja >/dev/null
targets=(orbilo_credential_test)
[ -f src/platform/linux/secret/CMakeLists.txt ] && targets+=(orbilo_secret_test)
cmake --build build --target "${targets[@]}"
ctest --test-dir build -L credential --output-on-failure
