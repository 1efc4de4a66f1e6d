#!/usr/bin/env bash
# Builds what drives the real window: the host's automation variant, the client it
# embeds and the server, in build/e2e-host. The host embeds the client and trusts
# one certificate, both fixed when it is built, so this build has its own server
# address (kept in build/e2e-host/port) and certificate (build/e2e-host/tls).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=build/e2e-host
mkdir -p "$dir/tls"

if [ ! -s "$dir/tls/cert.pem" ] || [ ! -s "$dir/tls/key.pem" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$dir/tls/key.pem" -out "$dir/tls/cert.pem" 2>/dev/null
fi
# The port is kept between runs so an unchanged tree rebuilds nothing; a port
# that another program holds now is replaced by a free one.
port=$(node tests/e2e/host/port.mjs "$dir/port")

VITE_DEVICE_API_ORIGIN="https://localhost:$port" npx vite build --config apps/web/vite.config.ts \
  --outDir "$root/$dir/web" --emptyOutDir --logLevel warn
cmake -S . -B "$dir/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=OFF -DORBILO_AUTOMATION=ON \
  -DORBILO_WEB_DIST="$root/$dir/web" -DORBILO_TRUSTED_CERT="$root/$dir/tls/cert.pem" \
  -DORBILO_DEVICE_API_ORIGIN="https://localhost:$port" >/dev/null
cmake --build "$dir/cmake" --target orbilo-automation
scripts/build-server.sh
