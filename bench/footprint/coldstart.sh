#!/usr/bin/env bash
# Cold start to the sign-in card, the host against the same client in Chromium --app,
# medians of 5 (or $1) runs.
exec "$(dirname "$0")/drive.sh" coldstart "${1:-5}"
