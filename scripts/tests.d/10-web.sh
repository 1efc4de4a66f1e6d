#!/usr/bin/env bash
# The client: types, lint, import circles and unit tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run --silent typecheck
npm run --silent lint
npm run --silent circles
npx vitest run --config apps/web/vite.config.ts
