#!/usr/bin/env bash
# The client: types, lint, import circles and unit tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run --silent typecheck
npm run --silent lint
npm run --silent circles
npx vitest run --config apps/web/vite.config.ts
# The date rules once more under zones whose clocks change, on different days.
for zone in America/New_York Europe/Berlin; do
  echo "--- date rules in $zone"
  TZ=$zone npx vitest run --config apps/web/vite.config.ts core/records/days workspace/dates workspace/calendar workspace/timeline
done
