#!/usr/bin/env bash
# The client: types, lint, import circles and unit tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The type check and the linter each use one core: they run side by side.
npm run --silent typecheck &
typecheck=$!
npm run --silent lint
npm run --silent circles
wait "$typecheck"
# By default Vitest keeps a core for itself, which leaves one worker on two cores;
# its own share of the work is small.
workers=(--maxWorkers="$(nproc)")
npx vitest run --config apps/web/vite.config.ts "${workers[@]}"
# The date rules once more under zones whose clocks change, on different days.
for zone in America/New_York Europe/Berlin; do
  echo "--- date rules in $zone"
  TZ=$zone npx vitest run --config apps/web/vite.config.ts "${workers[@]}" \
    core/records/days workspace/dates workspace/calendar workspace/timeline workspace/reschedule
done
