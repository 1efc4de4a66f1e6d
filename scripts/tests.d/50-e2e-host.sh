#!/usr/bin/env bash
# The session in the real host under Xvfb: the refresh token goes to a private
# keyring and a restarted host opens the workspace without signing in.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
dir=build/e2e-host
mkdir -p "$dir/tls"

# The host embeds the client and trusts one certificate, both fixed when it is
# built, so this build has its own server address and certificate.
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

export ORBILO_E2E_PORT=$port ORBILO_E2E_TLS="$root/$dir/tls" ORBILO_BUILD_DIR="$root/$dir/cmake" \
  ORBILO_SERVER="$root/build/server/orbilo-server"
tests/credential/with-keyring.sh unlocked node --test --test-reporter=spec tests/e2e/host/
