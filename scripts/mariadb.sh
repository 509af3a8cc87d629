#!/usr/bin/env bash
# A private MariaDB server on a data folder of its own.
#   mariadb.sh start DATADIR [PORT]   initialise when new, start, wait until it answers
#   mariadb.sh stop DATADIR
# TORVANE_DB_TMPDIR, when set, is the server's temporary folder (else the system's).
# The socket is DATADIR/mysqld.sock. Without PORT the server listens on the socket only;
# with PORT also on 127.0.0.1.
set -euo pipefail
cmd=${1:?start or stop}
datadir=$(realpath -m "${2:?data folder}")
port=${3:-}
sock="$datadir/mysqld.sock"
pidfile="$datadir/mysqld.pid"
userarg=()
[ "$(id -u)" -eq 0 ] && userarg=(--user=root)
sbin=/usr/sbin
[ -x $sbin/mariadbd ] || sbin=/usr/bin

case "$cmd" in
start)
  mkdir -p "$datadir"
  # The system tables are made under a mark: an initialisation that was interrupted left no data
  # of anyone's, so it is made again from nothing.
  incomplete="$datadir/install.incomplete"
  if [ -e "$incomplete" ] || [ ! -d "$datadir/mysql" ]; then
    [ -e "$incomplete" ] && find "$datadir" -mindepth 1 -delete
    : > "$incomplete"
    mariadb-install-db --no-defaults --datadir="$datadir" "${userarg[@]}" \
      --auth-root-authentication-method="${TORVANE_ROOT_AUTH:-socket}" --skip-test-db >"$datadir/install.log" 2>&1 \
      || { cat "$datadir/install.log" >&2; exit 1; }
    rm -f "$incomplete"
  fi
  net=(--skip-networking)
  [ -n "$port" ] && net=(--bind-address=127.0.0.1 --port="$port")
  extra=()
  if [ -n "${TORVANE_FAST_DB:-}" ]; then
    # Throwaway test servers trade durability for speed.
    extra=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --sync-frm=0
           --innodb-file-per-table=0 --innodb-buffer-pool-size=512M --innodb-log-file-size=256M
           --max-connections=500)
  fi
  # A server of its own temporary folder: a server starting up clears what looks like a left-over
  # temporary table in its folder, which in a shared /tmp may belong to another server.
  if [ -n "${TORVANE_DB_TMPDIR:-}" ]; then
    mkdir -p "$TORVANE_DB_TMPDIR"
    extra+=(--tmpdir="$TORVANE_DB_TMPDIR")
  fi
  "$sbin/mariadbd" --no-defaults --datadir="$datadir" --socket="$sock" --pid-file="$pidfile" \
    "${userarg[@]}" "${net[@]}" --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --log-error="$datadir/error.log" --skip-log-bin --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
    "${extra[@]}" >/dev/null 2>&1 &
  server=$!
  # A loaded machine may take long to start it; a server that gave up ends the wait at once.
  deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # ping answers 0 whenever the server runs, even when it refuses the account.
    if [ -S "$sock" ] && mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      exit 0
    fi
    # A server that gave up (a taken port, a damaged data folder) is not waited for.
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  # One that never answered is not left running behind the failure.
  kill "$server" 2>/dev/null || true
  echo "MariaDB did not start; see $datadir/error.log" >&2
  tail -20 "$datadir/error.log" >&2 || true
  exit 1
  ;;
stop)
  if [ -f "$pidfile" ]; then
    pid=$(cat "$pidfile")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  ;;
*) echo "usage: $0 start|stop DATADIR [PORT]" >&2; exit 2 ;;
esac
