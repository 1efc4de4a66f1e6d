#!/usr/bin/env bash
# Builds the client, then the host (with the client compiled in) and the server.
# Extra arguments are passed to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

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

npm run --silent build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORBILO_TRUSTED_CERT="$PWD/$tls/cert.pem" "$@" >/dev/null
cmake --build build
