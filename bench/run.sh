#!/usr/bin/env bash
# Runs every benchmark of the figures the app is held to and prints them as one table,
# each figure beside its reference measured in the same run. Each benchmark builds what
# it needs and prints its own figures as it goes; its table rows are its lines
#   ROW <tab> figure <tab> now <tab> reference <tab> ratio <tab> target <tab> ok|OVER
# Fails only when a benchmark could not run; a figure over its target is shown as OVER.
#   bench/run.sh              every figure (about ten minutes)
#   bench/run.sh --first-run  also a fresh clone of this checkout to the window (minutes more)
set -uo pipefail
cd "$(dirname "$0")/.."
first_run=false
[ "${1:-}" = --first-run ] && first_run=true

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=()
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

# step NAME COMMAND...: runs one benchmark, its output shown as it comes and kept for the table.
step() {
  local name=$1
  shift
  echo "== $name: $*" >&2
  if ! "$@" > >(tee "$out/$name.log" >&2) 2>&1; then
    failed+=("$name")
  fi
  wait # for tee to have written everything
}

step entry npx vitest run --config bench/shell/vitest.config.ts bench/shell/entry.bench.ts
step server bench/server/run.sh
step window bench/window/run.sh
step board npx vitest run --config bench/board/vitest.config.ts bench/board/chromium.bench.ts
[ -x bench/footprint/memory.sh ] && step memory bench/footprint/memory.sh
[ -x bench/footprint/coldstart.sh ] && step coldstart bench/footprint/coldstart.sh
$first_run && step first-run bench/first-run.sh

echo
# Other work on the machine stretches every time; the load says how much to trust them.
echo "$(date -u '+%F %H:%M UTC'), $(git rev-parse --short HEAD), $(nproc) cores, load average at start $load_start, at end $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| figure | now | reference | ratio | target | ok/OVER |"
echo "|---|---|---|---|---|---|"
for name in window board memory coldstart entry server first-run; do
  [ -f "$out/$name.log" ] && grep -a $'^ROW\t' "$out/$name.log"
done | cut -f2- | sed 's/\t/ | /g; s/^/| /; s/$/ |/'
if ((${#failed[@]})); then
  echo
  echo "These benchmarks failed to run (their output is above): ${failed[*]}" >&2
  exit 1
fi
