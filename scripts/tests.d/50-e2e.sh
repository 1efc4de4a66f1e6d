#!/usr/bin/env bash
# End-to-end journeys: the built client in headless chromium against a real orbilo-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --target orbilo-server
npx tsc --noEmit -p tests/e2e/tsconfig.json
npm run --silent e2e
