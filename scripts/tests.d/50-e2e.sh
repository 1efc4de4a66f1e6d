#!/usr/bin/env bash
# End-to-end journeys: the built client in headless chromium against a real orbilo-server.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh
npx tsc --noEmit -p tests/e2e/tsconfig.json
npm run --silent e2e
