#!/usr/bin/env bash
# A real FTP server for the tests: two vsftpd instances on loopback sharing one root folder,
# one offering explicit TLS (AUTH TLS) and one plain that also refuses SIZE, with a throwaway
# virtual account whose password is checked by a PAM service that lives only as long as the
# servers. Folders the tests make in the root must be writable by the server's account
# (TORVANE_TEST_FTP_ROOT is owned by it; chmod 777 what you add).
#   ftp.sh start WORKDIR   prints the export lines the tests read (nothing when it cannot run)
#   ftp.sh stop WORKDIR
set -uo pipefail
cmd=${1:?start or stop}
work=$(realpath -m "${2:?work folder}")
dir="$work/ftp"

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

wait_port() {
  for _ in $(seq 1 100); do
    python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$1)))" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

case "$cmd" in
start)
  # The server switches to its own accounts and needs a PAM service: only root can do that.
  [ "$(id -u)" -eq 0 ] || exit 0
  command -v vsftpd >/dev/null 2>&1 || [ -x /usr/sbin/vsftpd ] || exit 0
  command -v openssl >/dev/null 2>&1 || exit 0
  vsftpd=$(command -v vsftpd || echo /usr/sbin/vsftpd)
  mkdir -p "$dir/root" "$dir/empty"
  chmod 755 "$work" "$dir" "$dir/empty"
  # Virtual logins run as a system account whose home folder exists (the server enters it first).
  guest=
  for u in ftp daemon; do
    home=$(getent passwd "$u" | cut -d: -f6)
    [ -n "$home" ] && [ -d "$home" ] && { guest=$u; break; }
  done
  [ -n "$guest" ] || exit 0
  chown "$guest" "$dir/root"
  user=torvane
  pass=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  # PAM looks its services up in lower case.
  suffix=$(basename "$work" | tr 'A-Z' 'a-z' | tr -c 'a-z0-9\n' '_')
  pam="torvane-ftp-$suffix"
  echo "$pam" >"$dir/pam-service"
  # pam_userdb checks the password against a Berkeley DB file of this run (written with Perl's
  # DB_File, which links the same libdb as the PAM module).
  perl -MDB_File -MFcntl -e 'tie my %h, "DB_File", $ARGV[0], O_RDWR|O_CREAT, 0600, $DB_HASH or die; $h{$ARGV[1]} = $ARGV[2]; untie %h' \
    "$dir/users.db" "$user" "$pass" || exit 0
  cat >"/etc/pam.d/$pam" <<PAM
auth required pam_userdb.so db=$dir/users
account required pam_userdb.so db=$dir/users
PAM
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1 || exit 0
  tls_port=$(free_port); write_conf tls "$tls_port" YES
  # The plain one also refuses SIZE, as some servers do.
  plain_port=$(free_port); write_conf plain "$plain_port" NO "cmds_denied=SIZE"
  for n in tls plain; do
    setsid "$vsftpd" "$dir/$n.conf" >"$dir/$n.out" 2>&1 </dev/null &
    echo $! >"$dir/$n.pid"
  done
  wait_port "$tls_port" && wait_port "$plain_port" || { echo "vsftpd did not start" >&2; exit 0; }
  echo "export TORVANE_TEST_FTP_HOST=127.0.0.1:$tls_port"
  echo "export TORVANE_TEST_FTP_PLAIN_HOST=127.0.0.1:$plain_port"
  echo "export TORVANE_TEST_FTP_USER=$user"
  echo "export TORVANE_TEST_FTP_PASSWORD=$pass"
  echo "export TORVANE_TEST_FTP_ROOT=$dir/root"
  echo "export TORVANE_TEST_FTP_CAFILE=$dir/cert.pem"
  echo "export TORVANE_TEST_FTP_LOG=$dir/tls.log"
  ;;
stop)
  for n in tls plain; do
    if [ -f "$dir/$n.pid" ]; then
      pid=$(cat "$dir/$n.pid")
      # setsid made the server its own process group leader: end it with its children.
      kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
      rm -f "$dir/$n.pid"
    fi
  done
  if [ -f "$dir/pam-service" ]; then
    rm -f "/etc/pam.d/$(cat "$dir/pam-service")"
    rm -f "$dir/pam-service"
  fi
  ;;
*) echo "usage: $0 start|stop WORKDIR" >&2; exit 2 ;;
esac
