#!/usr/bin/env bash
# Runs a command against a throwaway Secret Service, never the user's own keyrings.
#   with-keyring.sh MODE COMMAND...
# MODE is one of
#   unlocked       a private session bus with gnome-keyring, its login collection
#                  created and unlocked with a throwaway password
#                  (exported as ORBILO_TEST_KEYRING_PASSWORD)
#   no-collection  a private session bus with gnome-keyring that has no collection
#   no-service     a private session bus with no Secret Service on it
#   no-bus         no session bus at all
# The command sees ORBILO_TEST_KEYRING=MODE; the daemon and the bus are stopped
# when it ends, whatever its result.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside ]; then
  mode=$2
  shift 2
  daemon=
  # The daemon's warnings go to a log, shown only when it does not come up.
  log=$XDG_RUNTIME_DIR/keyring-daemon.log
  stop() { [ -z "$daemon" ] || { kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; }; }
  trap stop EXIT
  case $mode in
    unlocked)
      ORBILO_TEST_KEYRING_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
      export ORBILO_TEST_KEYRING_PASSWORD
      # The password on stdin makes the daemon create the login collection unlocked.
      printf '%s' "$ORBILO_TEST_KEYRING_PASSWORD" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>"$log" &
      daemon=$!
      ;;
    no-collection)
      gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null 2>"$log" &
      daemon=$!
      ;;
  esac
  if [ -n "$daemon" ]; then
    gdbus wait --session --timeout 20 org.freedesktop.secrets || { cat "$log" >&2; exit 1; }
  fi
  if [ "$mode" = unlocked ]; then
    # The login collection may appear just after the daemon takes its name.
    for _ in $(seq 100); do
      gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
        --method org.freedesktop.Secret.Service.ReadAlias default | grep -q /collection/ && break
      sleep 0.05
    done
  fi
  status=0
  "$@" || status=$?
  exit "$status"
fi

mode=${1:?mode}
shift
case $mode in unlocked | no-collection | no-service | no-bus) ;; *) echo "unknown mode $mode" >&2; exit 2 ;; esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/run"
chmod 700 "$tmp/run"
export XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run HOME=$tmp ORBILO_TEST_KEYRING=$mode
# Without a display D-Bus cannot autolaunch a bus, and with an empty runtime
# folder there is no $XDG_RUNTIME_DIR/bus to fall back on.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

if [ "$mode" = no-bus ]; then
  "$@"
else
  dbus-run-session --config-file="$here/session-bus.conf" -- "$here/with-keyring.sh" --inside "$mode" "$@" \
    2> >(grep -v -e 'Failed to set fd limit' -e 'became a monitor' -e 'Monitoring connection' >&2)
fi
