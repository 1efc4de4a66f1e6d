#!/usr/bin/env bash
# End-to-end journeys: the built client in headless chromium against a real orbilo-server,
# every journey on SQLite, and those that cover each kind of change (sign-in, tasks, the
# editor, the team, workspaces, live updates, Git links, security) once more on PostgreSQL.
# The looks, tours and fault journeys read the same snapshots and do not run again there.
# The runs go side by side, each file with a server of its own (tests/e2e/run.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-server.sh
npx tsc --noEmit -p tests/e2e/tsconfig.json
node tests/e2e/run.mjs --postgres signin board editor team workspaces live git security
