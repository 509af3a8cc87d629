#!/usr/bin/env bash
# A real FTP server for the tests: two vsftpd instances on loopback sharing one root folder,
# one offering explicit TLS (AUTH TLS) and one plain that also refuses SIZE, with a throwaway
# virtual account whose password is checked by a PAM service that lives only as long as the
# servers. Folders the tests make in the root must be writable by the server's account
# (TORVANE_TEST_FTP_ROOT is owned by it; chmod 777 what you add).
#   ftp.sh start WORKDIR   prints the export lines the tests read (nothing when this machine
#                          cannot run the server; TORVANE_TEST_FTP_ERROR when it should but fails)
#   ftp.sh stop WORKDIR
# The only thing outside WORKDIR is the PAM service file in /etc/pam.d. It names the run that owns
# it (TORVANE_TEST_OWNER_PID, else the caller); a watchdog removes it with the servers when that
# process ends without calling stop (killed, hung up), and every start sweeps files that such a
# run still left behind. Each run has its own ports, folder, account password and service name,
# so two test runs at once do not meet.
set -uo pipefail
cmd=${1:?start or stop}
work=$(realpath -m "${2:?work folder}")
dir="$work/ftp"
self=$(realpath "$0")
pam_dir=/etc/pam.d

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

write_conf() { # name port tls [extra line]
  local name=$1 port=$2 tls=$3 extra=${4:-}
  cat >"$dir/$name.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
guest_enable=YES
guest_username=$guest
virtual_use_local_privs=YES
local_root=$dir/root
chroot_local_user=YES
allow_writeable_chroot=YES
local_umask=022
pam_service_name=$pam
nopriv_user=nobody
secure_chroot_dir=$dir/empty
seccomp_sandbox=NO
pasv_enable=YES
port_enable=YES
connect_from_port_20=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file=$dir/$name.log
idle_session_timeout=600
data_connection_timeout=300
max_per_ip=0
max_clients=0
hide_ids=YES
use_localtime=NO
ssl_enable=$tls
rsa_cert_file=$dir/cert.pem
rsa_private_key_file=$dir/key.pem
allow_anon_ssl=NO
force_local_logins_ssl=NO
force_local_data_ssl=NO
require_ssl_reuse=NO
ssl_tlsv1=YES
ssl_sslv2=NO
ssl_sslv3=NO
ssl_ciphers=HIGH
$extra
CONF
}

# The process that listens on a loopback port, if any.
listener_pid() {
  ss -Hltnp "sport = :$1" 2>/dev/null | grep -o 'pid=[0-9]*' | head -n1 | cut -d= -f2
}

# Starts one server on a fresh port. The port is only known free when it was picked, so another
# run may take it first: the server then cannot bind and exits, or the port answers for someone
# else. Only a port our own server listens on counts; otherwise try again with another one.
start_server() { # name tls [extra line]; prints the port
  local name=$1 tls=$2 extra=${3:-} port pid owner
  for _ in 1 2 3 4 5; do
    port=$(free_port)
    write_conf "$name" "$port" "$tls" "$extra"
    setsid "$vsftpd" "$dir/$name.conf" >"$dir/$name.out" 2>&1 </dev/null &
    pid=$!
    echo "$pid" >"$dir/$name.pid"
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      owner=$(listener_pid "$port")
      if [ -n "$owner" ]; then
        [ "$owner" = "$pid" ] && { echo "$port"; return 0; }
        break
      fi
      sleep 0.05
    done
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null
    rm -f "$dir/$name.pid"
  done
  return 1
}

stop_servers() { # folder
  local d=$1 n pid
  for n in tls plain; do
    if [ -f "$d/$n.pid" ]; then
      pid=$(cat "$d/$n.pid")
      # Only while the number is still that server's: a stale file's number may be anyone's now.
      if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF "$d/$n.conf"; then
        # setsid made the server its own process group leader: end it with its children.
        kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
      fi
      rm -f "$d/$n.pid"
    fi
  done
}

# PAM service files of runs whose owner is gone (a run killed before its cleanup, and its watchdog
# with it): their servers are stopped and the files removed.
sweep_stale() {
  local f owner fdir
  for f in "$pam_dir"/torvane-ftp-*; do
    [ -f "$f" ] || continue
    owner=$(sed -n 's/^# torvane-test owner=\([0-9]*\) .*/\1/p' "$f" | head -n1)
    fdir=$(sed -n 's/^# torvane-test owner=[0-9]* dir=\(.*\)$/\1/p' "$f" | head -n1)
    if [ -z "$owner" ]; then
      # Written before the owner line existed: stale once its folder is gone.
      fdir=$(sed -n 's/.*db=\(.*\)\/users.*/\1/p' "$f" | head -n1)
      [ -n "$fdir" ] && [ ! -d "$fdir" ] && rm -f "$f"
      continue
    fi
    kill -0 "$owner" 2>/dev/null && continue
    [ -n "$fdir" ] && stop_servers "$fdir"
    rm -f "$f"
  done
}

fail() { # the server should run here but does not: the tests say so instead of skipping
  printf 'export TORVANE_TEST_FTP_ERROR=%q\n' "$1"
  exit 0
}

case "$cmd" in
start)
  # The server switches to its own accounts and needs a PAM service: only root can do that.
  [ "$(id -u)" -eq 0 ] || exit 0
  command -v vsftpd >/dev/null 2>&1 || [ -x /usr/sbin/vsftpd ] || exit 0
  command -v openssl >/dev/null 2>&1 || exit 0
  vsftpd=$(command -v vsftpd || echo /usr/sbin/vsftpd)
  command -v ss >/dev/null 2>&1 || fail "ss (iproute2) is missing"
  sweep_stale
  owner=${TORVANE_TEST_OWNER_PID:-$PPID}
  mkdir -p "$dir/root" "$dir/empty"
  chmod 755 "$work" "$dir" "$dir/empty"
  # Virtual logins run as a system account whose home folder exists (the server enters it first).
  guest=
  for u in ftp daemon; do
    home=$(getent passwd "$u" | cut -d: -f6)
    [ -n "$home" ] && [ -d "$home" ] && { guest=$u; break; }
  done
  [ -n "$guest" ] || fail "no system account (ftp, daemon) with a home folder for the FTP logins"
  chown "$guest" "$dir/root"
  user=torvane
  pass=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  # PAM looks its services up in lower case; the work folder's name is unique to this run.
  suffix=$(basename "$work" | tr 'A-Z' 'a-z' | tr -c 'a-z0-9\n' '_')
  pam="torvane-ftp-$suffix"
  [ -e "$pam_dir/$pam" ] && fail "$pam_dir/$pam already exists"
  # pam_userdb checks the password against a Berkeley DB file of this run (written with Perl's
  # DB_File, which links the same libdb as the PAM module).
  perl -MDB_File -MFcntl -e 'tie my %h, "DB_File", $ARGV[0], O_RDWR|O_CREAT, 0600, $DB_HASH or die; $h{$ARGV[1]} = $ARGV[2]; untie %h' \
    "$dir/users.db" "$user" "$pass" || fail "could not write the account file (perl DB_File)"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1 || fail "openssl could not make a certificate"
  # The watchdog comes before the file in /etc, so nothing can leave the file without it.
  setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -d "$2" ]; do sleep 1; done; exec bash "$3" stop "$4"' \
    watchdog "$owner" "$dir" "$self" "$work" >/dev/null 2>&1 </dev/null &
  echo $! >"$dir/watchdog.pid"
  echo "$pam" >"$dir/pam-service"
  cat >"$pam_dir/$pam" <<PAM
# torvane-test owner=$owner dir=$dir
auth required pam_userdb.so db=$dir/users
account required pam_userdb.so db=$dir/users
PAM
  tls_port=$(start_server tls YES) || fail "vsftpd (TLS) did not start: $(tail -c 300 "$dir/tls.out" 2>/dev/null)"
  # The plain one also refuses SIZE, as some servers do.
  plain_port=$(start_server plain NO "cmds_denied=SIZE") \
    || fail "vsftpd (plain) did not start: $(tail -c 300 "$dir/plain.out" 2>/dev/null)"
  echo "export TORVANE_TEST_FTP_HOST=127.0.0.1:$tls_port"
  echo "export TORVANE_TEST_FTP_PLAIN_HOST=127.0.0.1:$plain_port"
  echo "export TORVANE_TEST_FTP_USER=$user"
  echo "export TORVANE_TEST_FTP_PASSWORD=$pass"
  echo "export TORVANE_TEST_FTP_ROOT=$dir/root"
  echo "export TORVANE_TEST_FTP_CAFILE=$dir/cert.pem"
  echo "export TORVANE_TEST_FTP_LOG=$dir/tls.log"
  ;;
stop)
  stop_servers "$dir"
  if [ -f "$dir/pam-service" ]; then
    rm -f "$pam_dir/$(cat "$dir/pam-service")"
    rm -f "$dir/pam-service"
  fi
  if [ -f "$dir/watchdog.pid" ]; then
    # The watchdog ends in this very script (exec): it must not end itself half-way.
    wd=$(cat "$dir/watchdog.pid")
    [ "$wd" != "$$" ] && kill "$wd" 2>/dev/null
    rm -f "$dir/watchdog.pid"
  fi
  exit 0
  ;;
*) echo "usage: $0 start|stop WORKDIR" >&2; exit 2 ;;
esac
