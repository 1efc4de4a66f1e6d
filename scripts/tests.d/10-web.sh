#!/usr/bin/env bash
# The client: types, lint and unit tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run --silent typecheck
npm run --silent lint
npx vitest run --config apps/web/vite.config.ts
