#!/usr/bin/env bash
# Cold start of a signed-in host to the Board painted, median of 5 (or $1) runs.
exec "$(dirname "$0")/drive.sh" signedin "${1:-5}"
