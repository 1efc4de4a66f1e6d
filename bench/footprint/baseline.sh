#!/usr/bin/env bash
# Builds the host's automation variant as it was before any of its memory work, so that
# the memory benchmark measures it beside today's host in the same run: figures taken on
# other days move with the machine and its libraries (Chromium's own figure read 266 MiB
# one day and 413 another). It is built for this checkout's test server address and
# certificate, so both hosts sign in to the same server. Prints the binary's path.
#   baseline.sh        (ORBILO_BASELINE_COMMIT picks another commit)
# That commit already has the windowed board and the editor loaded on demand, both of
# which lowered memory, so a ratio against it is at most the ratio against older builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
commit=$(git rev-parse "${ORBILO_BASELINE_COMMIT:-6549355a6c6e15fbb817f6041e7d2a7c3ae1898f}^{commit}")
current=build/e2e-host
tree=build/baseline/$commit
binary=$root/$tree/build/cmake/src/orbilo-automation
origin="https://localhost:$(cat "$current/port")"

# A build for another address or certificate than this checkout's test server is stale.
stamp="$origin $(sha256sum "$current/tls/cert.pem" | cut -d' ' -f1)"
if [ ! -x "$binary" ] || [ "$(cat "$tree/built-for" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$tree"
  mkdir -p "$tree"
  git archive "$commit" | tar -x -C "$tree"
  (
    cd "$tree"
    npm ci --no-audit --no-fund --prefer-offline >/dev/null
    VITE_DEVICE_API_ORIGIN="$origin" npx vite build --config apps/web/vite.config.ts \
      --outDir "$root/$tree/build/web" --emptyOutDir --logLevel warn
    cmake -S . -B build/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF -DORBILO_AUTOMATION=ON \
      -DORBILO_WEB_DIST="$root/$tree/build/web" -DORBILO_TRUSTED_CERT="$root/$current/tls/cert.pem" \
      -DORBILO_DEVICE_API_ORIGIN="$origin" >/dev/null
    cmake --build build/cmake --target orbilo-automation >/dev/null
  ) >&2
  echo "$stamp" > "$tree/built-for"
fi
echo "$binary"
