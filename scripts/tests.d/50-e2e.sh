#!/usr/bin/env bash
# End-to-end journeys: the built client in headless chromium against a real orbilo-server,
# every journey on SQLite, then those that cover each kind of change (sign-in, tasks, the
# editor, the team, workspaces, live updates, Git links, security) on PostgreSQL. The
# looks, tours and fault journeys read the same snapshots and do not run again there.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh
npx tsc --noEmit -p tests/e2e/tsconfig.json
echo "--- every journey, on SQLite"
npm run --silent e2e
echo "--- journeys on PostgreSQL"
journeys=(signin board editor team workspaces live git security)
ORBILO_E2E_WEB=build/e2e-web-postgres node tests/postgres/with-cluster.mjs \
  node tests/e2e/run.mjs $(printf "tests/e2e/%s.test.ts " "${journeys[@]}")
