#!/usr/bin/env bash
# Starts the local reference server with the demo data (seeded on the first run), opens
# Orbilo, and stops the server again when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."

data="${ORBILO_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/orbilo-server}"
mkdir -p "$data"
chmod 700 "$data"

# The demo password is made once per data folder and kept beside the data, readable only
# by this user; nothing of it is built in.
password_file="$data/demo-password"
if [ ! -s "$password_file" ]; then
  (umask 077; head -c 12 /dev/urandom | base64 | tr -d '/+=' > "$password_file")
fi
password=$(cat "$password_file")

server=build/server/orbilo-server
seed_log=$(mktemp)
if ! "$server" seed-demo --data "$data" --demo-password "$password" >"$seed_log" 2>&1; then
  cat "$seed_log" >&2
  rm -f "$seed_log"
  exit 1
fi
rm -f "$seed_log"

# The client is built for https://localhost:8443, so the server must get that port.
log="$data/server.log"
"$server" --data "$data" --tls-cert build/dev-tls/cert.pem --tls-key build/dev-tls/key.pem >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
until grep -q 'listening on' "$log"; do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    if grep -qi 'address already in use' "$log"; then
      echo "Port 8443 is taken by another program, so Orbilo's local server cannot start." >&2
      echo "Stop that program (see: ss -ltnp 'sport = :8443') and run again." >&2
    else
      cat "$log" >&2
    fi
    exit 1
  fi
  sleep 0.1
done

cat <<INFO

  Orbilo's local server runs at https://localhost:8443 with the demo workspace (log: $log).
  Sign in as maya@example.com (owner) with the password: $password
  Other demo accounts (same password): leo@, priya@, jonas@example.com (members),
  sam@example.com (viewer), gina@example.com (guest).

INFO

# Orbilo keeps its sign-in in the desktop's Secret Service; without one it cannot sign in.
has_secret_service() {
  local names
  names=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null; dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames 2>/dev/null)
  [[ "$names" == *'"org.freedesktop.secrets"'* ]]
}
if ! has_secret_service; then
  echo "  Note: no Secret Service (GNOME Keyring or KWallet) answers on this desktop session," >&2
  echo "  so Orbilo will report \"OS credential store unavailable\" until one runs." >&2
fi

build/src/orbilo
