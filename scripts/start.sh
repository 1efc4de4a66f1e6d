#!/usr/bin/env bash
# Opens the built app.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/src/orbilo
