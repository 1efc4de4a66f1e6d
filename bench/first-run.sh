#!/usr/bin/env bash
# Times ./run in a fresh clone of this checkout's commit, from the clone to Orbilo's
# window on the screen (a private Xvfb), and prints what that first run built.
# The clone's server gets a free port (ORBILO_PORT=0) and data, web view and keyring
# folders of its own, so nothing of this user's own Orbilo is touched; the npm cache is
# the user's, as on a machine that has run npm before.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
work=$(mktemp -d)
run_pid= xvfb_pid=
cleanup() {
  # ./run and everything it started run in a process group of their own.
  [ -z "$run_pid" ] || { kill -- "-$run_pid" 2>/dev/null || true; wait "$run_pid" 2>/dev/null || true; }
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
until [ -s "$work/display" ]; do sleep 0.05; done
display=:$(head -n1 "$work/display")

began=$(date +%s%N)
git clone --quiet --no-local "$here" "$work/orbilo"
mkdir -p "$work/home/data" "$work/home/cache" "$work/home/config"
(cd "$work/orbilo" && DISPLAY=$display XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
  XDG_CONFIG_HOME=$work/home/config ORBILO_DATA=$work/server ORBILO_PORT=0 \
  exec setsid ./run >"$work/run.log" 2>&1) &
run_pid=$!
until xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Orbilo"'; do
  if ! kill -0 "$run_pid" 2>/dev/null; then
    cat "$work/run.log" >&2
    echo "./run ended before its window showed" >&2
    exit 1
  fi
  sleep 0.2
done
seconds=$(( ($(date +%s%N) - began) / 1000000 ))

clone=$work/orbilo
steps=$(grep -ao '^\[[0-9]*/[0-9]*\]' "$work/run.log" | tail -n1 || true)
built=$(cd "$clone" && find build -type f -executable \( -name 'orbilo*' -o -name '*_test*' -o -name '*tests' \) -not -path '*/CMakeFiles/*' | sort | tr '\n' ' ')
tests_built=$(cd "$clone" && find build -type f -executable -name '*test*' -not -path '*/CMakeFiles/*' | wc -l)
echo "fresh clone to the window: $((seconds / 1000)).$(((seconds % 1000) / 100)) s"
echo "native build steps (last): ${steps:-none}"
echo "built: $built"
echo "Debian packages ./run installs: $(grep -v '^\s*#' scripts/packages.txt | sed '/^\s*$/d' | tr '\n' ' ')"
# Test tools (wine, the cross-compiler, Chromium) come with ./test, not with ./run.
test_tools=$(grep -v '^\s*#' scripts/packages.txt | grep -cE '^(wine|g\+\+-mingw|chromium)' || true)
verdict=ok
((tests_built == 0 && test_tools == 0)) || verdict=OVER
printf 'ROW\tfresh clone to the window, ./run\t%s s\t%s\t—\tbuilds only what running needs\t%s\n' \
  "$((seconds / 1000)).$(((seconds % 1000) / 100))" "built: ${built% }; ${tests_built} test programs, ${test_tools} test tools installed" "$verdict"
