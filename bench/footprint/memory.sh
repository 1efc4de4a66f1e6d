#!/usr/bin/env bash
# Idle memory of the host, of the host before its memory work (built once, see baseline.sh)
# and of the same client in Chromium --app, medians of 5 (or $1) runs.
ORBILO_BASELINE=1 exec "$(dirname "$0")/drive.sh" memory "${1:-5}"
