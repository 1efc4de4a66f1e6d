#!/usr/bin/env bash
# Idle memory of the host and of the same client in Chromium --app, medians of 5 (or $1) runs.
exec "$(dirname "$0")/drive.sh" memory "${1:-5}"
