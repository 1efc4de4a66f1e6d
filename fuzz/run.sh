#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with ASan and UBSan) in build-fuzz and runs each
# for the given number of seconds, one per core at a time (ORBILO_FUZZ_JOBS), starting
# from its seeds in fuzz/corpus, which are read but never changed. Prints CPU time,
# executions and corpus size per target and fails when a target crashes; the crashing
# input is kept under build-fuzz/findings.
#   fuzz/run.sh SECONDS [TARGET...]     targets without the fuzz_ prefix; default all
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=build-fuzz
# A unity build (files compiled in batches): the sanitizers make each file's share of
# the headers' code costly to compile again, and this build is never shipped.
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DORBILO_FUZZ=ON -DORBILO_BUILD_TESTS=OFF \
    -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
cmake --build "$build" --target fuzzers

(($#)) || set -- $(ls fuzz/corpus)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/findings
mkdir -p "$findings"
# The HTTP target keeps its database in here, so it goes with the run.
export TMPDIR=$work

# Each libFuzzer run is one single-threaded process: one per core at a time.
jobs=${ORBILO_FUZZ_JOBS:-$(nproc)}

# How long one input may take, and its largest allocation. The server stops a
# picture's decoder after 2 s of CPU time and at 512 MiB of memory, so a picture
# that needs more is a finding even though the server survives it.
limits_of() {
  case $1 in
    image) echo -timeout=2 -malloc_limit_mb=512 ;;
    *) echo -timeout=25 ;;
  esac
}

run_target() {
  local target=$1 corpus=$work/$1 log=$work/$1.log
  mkdir -p "$corpus"
  TIMEFORMAT=%U+%S
  if { time "$build/fuzz/fuzz_$target" -max_total_time="$seconds" $(limits_of "$target") -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; } 2>"$work/$target.time"; then
    echo ok >"$work/$target.status"
  else
    echo FAILED >"$work/$target.status"
  fi
}

running=0
for target in "$@"; do
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=()
printf '%-18s %9s %11s %18s\n' target cpu_s executions corpus_inputs/size
for target in "$@"; do
  log=$work/$target.log
  status=$(cat "$work/$target.status" 2>/dev/null || echo FAILED)
  [ "$status" = ok ] || failed+=("$target")
  cpu=$(awk -F+ '{printf "%.1f", $1 + $2}' "$work/$target.time" 2>/dev/null || echo "?")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # libFuzzer's last status line: "corp: <inputs>/<bytes>".
  corp=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-18s %9s %11s %18s %s\n' "$target" "$cpu" "${runs:-?}" "${corp:-?}" "$([ "$status" = ok ] || echo FAILED)"
  if [ "$status" != ok ]; then
    grep -E -A30 '^==[0-9]+==ERROR|runtime error|deadly signal|Test unit written' "$log" | head -60 >&2 || tail -40 "$log" >&2
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
