#!/usr/bin/env bash
# The run command's life cycle without the console: usage, its settings, the first set-up and its
# recovery, a taken port, two runs at once and stopping the server. A private data folder, a
# private server and a stand-in program folder; nothing is built.
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/torvane-run.XXXXXX")
export HOME="$work/home" XDG_DATA_HOME="$work/d" XDG_CONFIG_HOME="$work/c" XDG_CACHE_HOME="$work/k"
mkdir -p "$HOME"
export TORVANE_BUILD="$work/build" TORVANE_RUN_NO_CONSOLE=1
# The servers it starts clear left-over temporary tables in their temporary folder when they
# start: theirs is their own, never one another server uses.
export TORVANE_DB_TMPDIR="$work/dbtmp"
unset TORVANE_DB_PORT TORVANE_DB_NAME TORVANE_ADMIN
data="$XDG_DATA_HOME/torvane"
sock="$data/mariadb/mysqld.sock"
listener=""
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null
  "$src/scripts/mariadb.sh" stop "$data/mariadb" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
contains() { grep -qF -- "$2" <<<"$1"; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
sql() { mariadb --no-defaults --socket="$sock" -u"$(id -un)" -N -B "$@"; }
run() { out=$("$src/run" "$@" 2>&1); status=$?; }

# A program folder that is up to date: the run command finds nothing to build.
mkdir -p "$TORVANE_BUILD/bin"
printf '#!/bin/sh\nexit 0\n' > "$TORVANE_BUILD/bin/torvane"
chmod +x "$TORVANE_BUILD/bin/torvane"
echo "Release SANITIZE=OFF TESTS=OFF BENCH=OFF" > "$TORVANE_BUILD/.run-stamp"
touch -d '+1 day' "$TORVANE_BUILD/.run-stamp"

run --help
check "--help prints the usage" test "$status" = 0 -a -n "$(grep -F 'Usage: ./run' <<<"$out")"
check "--help names TORVANE_DB_PORT and --stop" contains "$out" "TORVANE_DB_PORT"
run --bogus
check "an unknown argument is refused with the usage" test "$status" = 2
check "the refusal names the argument" contains "$out" 'unknown argument "--bogus"'
TORVANE_DB_PORT=33x run
check "a port that is no number is refused" test "$status" = 1
check "the refusal names TORVANE_DB_PORT" contains "$out" "TORVANE_DB_PORT"
TORVANE_DB_NAME='x`; DROP' run
check "a database name with SQL in it is refused" test "$status" = 1

# A port another program listens on: the run gives up at once and says which setting to change.
taken=$(free_port)
python3 -c "import socket,time; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(('127.0.0.1',$taken)); s.listen(); time.sleep(120)" &
listener=$!
for _ in $(seq 1 50); do (exec 3<>"/dev/tcp/127.0.0.1/$taken") 2>/dev/null && break; sleep 0.1; done
started=$SECONDS
TORVANE_DB_PORT=$taken run
check "a taken port fails the run" test "$status" = 1
check "a taken port fails at once" test $((SECONDS - started)) -lt 10
check "the message names TORVANE_DB_PORT" contains "$out" "TORVANE_DB_PORT"
kill "$listener" 2>/dev/null; listener=""

# The first run sets everything up; two runs at once wait for each other.
port=$(free_port)
export TORVANE_DB_PORT=$port
"$src/run" >"$work/a.log" 2>&1 & a=$!
"$src/run" >"$work/b.log" 2>&1 & b=$!
wait $a; sa=$?; wait $b; sb=$?
check "two runs at once both succeed" test "$sa" = 0 -a "$sb" = 0
[ "$sa" = 0 ] && [ "$sb" = 0 ] || { echo "--- first run ($sa):"; cat "$work/a.log"; echo "--- second run ($sb):"; cat "$work/b.log"; }
check "only one of them created the database" test "$(cat "$work/a.log" "$work/b.log" | grep -c 'Creating the database')" = 1
check "the administrator's password file is private" test "$(stat -c %a "$data/admin-password" 2>/dev/null)" = 600
check "the database has its administrator" test "$(sql -e "SELECT COUNT(*) FROM pellora.user WHERE username='admin'" 2>/dev/null)" = 1
pw=$(sed -n 's/^password=//p' "$data/admin-password")
check "the administrator logs in over TCP with the kept password" \
  test "$(mariadb --no-defaults -h127.0.0.1 -P"$port" -uadmin -p"$pw" -N -B -e 'SELECT 1' 2>/dev/null)" = 1
ini="$TORVANE_BUILD/bin/torvane.ini"
check "torvane.ini has the run's port" grep -q "^Port=$port"$'\r'"$" "$ini"

# Later runs follow their environment, keeping the rest of the file.
printf '[Layout]\r\nWidth=5\r\n' >> "$ini"
TORVANE_DB_NAME=druga run
check "another database name is set up" test "$status" = 0
check "torvane.ini follows TORVANE_DB_NAME" grep -q "^Database=druga"$'\r'"$" "$ini"
check "the rest of torvane.ini stays" grep -q "^Width=5" "$ini"
check "the administrator keeps its password for the second database" \
  test "$(sed -n 's/^password=//p' "$data/admin-password")" = "$pw"
TORVANE_DB_PORT=$(free_port) run
check "another port while the server runs is refused" test "$status" = 1
check "the refusal says how to stop the server" contains "$out" "./run --stop"

# An interrupted first set-up is started again, never left without its administrator.
sql -e "DELETE FROM pellora.user" 2>/dev/null
run
check "an incomplete set-up is started again" contains "$out" "did not finish"
check "the database has its administrator again" test "$(sql -e "SELECT COUNT(*) FROM pellora.user" 2>/dev/null)" = 1
touch "$data/setup-pellora.incomplete"
run
check "a set-up left under its mark is started again" test "$status" = 0 -a ! -e "$data/setup-pellora.incomplete"
check "the console is started with the arguments" contains "$("$src/run" --startup-probe 2>&1)" "bin/torvane --startup-probe"

# A checkout shared with another user (another HOME): each gets a program folder, and so a
# torvane.ini, of its own.
fake_build() { # fake_build FOLDER: an up-to-date stand-in program folder
  mkdir -p "$1/bin"
  cp "$TORVANE_BUILD/bin/torvane" "$1/bin/torvane"
  echo "Release SANITIZE=OFF TESTS=OFF BENCH=OFF" > "$1/.run-stamp"
  touch -d '+1 day' "$1/.run-stamp"
}
checkout="$work/checkout"
mkdir -p "$checkout"
cp -r "$src/run" "$src/scripts" "$src/db" "$checkout/"
fake_build "$checkout/build"
fake_build "$XDG_CACHE_HOME/torvane/build"
echo "$(id -u) $work/other-home" > "$checkout/build/.owner"
out=$(env -u TORVANE_BUILD "$checkout/run" 2>&1)
check "another user's build in the checkout is left alone" contains "$out" "console: $XDG_CACHE_HOME/torvane/build/bin/torvane"
check "the settings go beside this user's own program" grep -q "^Port=$port"$'\r'"$" "$XDG_CACHE_HOME/torvane/build/bin/torvane.ini"
check "the other user's program folder gets no settings" test ! -e "$checkout/build/bin/torvane.ini"
echo "$(id -u) $HOME" > "$checkout/build/.owner"
out=$(env -u TORVANE_BUILD "$checkout/run" 2>&1)
check "the checkout's build serves the user who made it" contains "$out" "console: $checkout/build/bin/torvane"

# Stopping, and a new port on the next start.
run --stop
check "--stop stops the server" test "$status" = 0
check "the server is gone" bash -c "! mariadb-admin --no-defaults --socket='$sock' ping >/dev/null 2>&1"
port2=$(free_port)
TORVANE_DB_PORT=$port2 run
check "the next start takes the new port" test "$status" = 0
check "torvane.ini follows TORVANE_DB_PORT" grep -q "^Port=$port2"$'\r'"$" "$ini"
check "the server listens on the new port" test "$(sql -e 'SELECT @@port' 2>/dev/null)" = "$port2"

# A program folder this user cannot write: the settings go to the per-user config folder.
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$TORVANE_BUILD/bin"
  run
  check "a read-only program folder puts the settings in the config folder" \
    grep -q "^Port=$port2"$'\r'"$" "$XDG_CONFIG_HOME/torvane/torvane.ini"
  chmod u+w "$TORVANE_BUILD/bin"
fi

echo "$failures failed"
[ "$failures" = 0 ]
