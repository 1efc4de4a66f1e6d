#!/usr/bin/env bash
# Builds the client, then the host (with the client compiled in) and the server.
# With --app only what running needs (orbilo and orbilo-server, no test targets);
# otherwise everything, tests included. Other arguments are passed to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=() tests=ON
if [ "${1:-}" = --app ]; then
  shift
  targets=(--target orbilo orbilo-server) tests=OFF
fi

# A development certificate for the local reference server; the host trusts it for the
# host name localhost only. The server is started with the same two files.
tls=build/dev-tls
if [ ! -s "$tls/cert.pem" ] || [ ! -s "$tls/key.pem" ]; then
  mkdir -p "$tls"
  openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$tls/key.pem" -out "$tls/cert.pem" 2>/dev/null
  chmod 600 "$tls/key.pem"
fi

# The client is built again only when its sources, packages or build settings changed:
# a new build rewrites every file of dist/, which would repack and relink the host.
client_stamp() {
  { find apps/web -path apps/web/dist -prune -o -type f -print0 | sort -z | xargs -0 sha256sum
    sha256sum package-lock.json
    env | grep '^VITE_' | sort || true; } | sha256sum
}
stamp=build/client-sources.stamp
if [ ! -f apps/web/dist/index.html ] || [ "$(cat "$stamp" 2>/dev/null)" != "$(client_stamp)" ]; then
  npm run --silent build
  mkdir -p build
  client_stamp > "$stamp"
fi

# The host lets the page connect to the origin the client was built for, and nowhere else.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_BUILD_TESTS=$tests \
  -DORBILO_TRUSTED_CERT="$PWD/$tls/cert.pem" -DORBILO_DEVICE_API_ORIGIN="${VITE_DEVICE_API_ORIGIN:-https://localhost:8443}" \
  "$@" >/dev/null
cmake --build build "${targets[@]}"
