#!/usr/bin/env bash
# Starts the database-access server on loopback over a demo database (created on first use) and opens
# the client. The server stops when the client closes.
set -euo pipefail
BUILD_DIR=${1:-build}
DATA=${VELANTRO_HOME:-$HOME/.local/share/velantro}
CONF_DIR=${XDG_CONFIG_HOME:-$HOME/.config}/velantro
CONF=$CONF_DIR/service.conf
DB=$DATA/demo.db
PORT=${VELANTRO_PORT:-8088}
SERVER=$BUILD_DIR/server/velantro-dbserver
CLIENT=$BUILD_DIR/app/velantro

umask 077
mkdir -p "$DATA" "$CONF_DIR"

# The service credentials are a setting of this installation, made once at random.
if [ ! -f "$CONF" ]; then
  printf 'user=velantro\npassword=%s\n' "$(head -c 24 /dev/urandom | base64 | tr -d '/+=' )" > "$CONF"
  chmod 600 "$CONF"
fi

if [ ! -f "$DB" ]; then
  echo "Creating the demo database $DB"
  out=$("$SERVER" --init --demo --db "$DB")
  echo "$out"
  echo "$out" | grep -i 'password' > "$DATA/admin-password.txt" || true
  chmod 600 "$DATA/admin-password.txt"
  echo "(The administrator password is kept in $DATA/admin-password.txt, readable only by you.)"
fi

# Point a new device at the local server; an existing preferences file is left as the user set it.
# The same folder the client takes as Documents: the XDG documents folder, else ~/Documents.
DOCS=${VELANTRO_DOCUMENTS:-}
if [ -z "$DOCS" ]; then
  DOCS=$(xdg-user-dir DOCUMENTS 2>/dev/null || true)
  if [ -z "$DOCS" ] || [ "$DOCS" = "$HOME" ]; then DOCS=$HOME/Documents; fi
fi
mkdir -p "$DOCS"
if [ ! -f "$DOCS/Quorvandel.ini" ]; then
  printf '[DireccionWEBService]\nQuorvandelVelantro=127.0.0.1\n\n[PuertoWEBService]\nQuorvandelVelantro=%s\n' "$PORT" \
    > "$DOCS/Quorvandel.ini"
fi

"$SERVER" --db "$DB" --credentials "$CONF" --port "$PORT" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true; wait $SERVER_PID 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  if (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null; then break; fi
  kill -0 $SERVER_PID 2>/dev/null || { echo "velantro-dbserver did not start"; exit 1; }
  sleep 0.1
done
echo "velantro-dbserver listening on 127.0.0.1:$PORT"
[ -f "$DATA/admin-password.txt" ] && echo "Sign in as admin; $(cat "$DATA/admin-password.txt")"

export VELANTRO_SERVICE_FILE=$CONF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the client under xvfb-run (nothing will be visible)."
  xvfb-run -a "$CLIENT"
else
  "$CLIENT"
fi
