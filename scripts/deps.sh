#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing. One package query
# covers the whole list, and none is made while neither the list nor the installed packages
# changed since the last check found everything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"
status=/var/lib/dpkg/status
stamp_dir=${XDG_CACHE_HOME:-$HOME/.cache}/torvane
stamp="$stamp_dir/deps.stamp"
signature() { echo "$(cksum < "$list") $(stat -c %Y "$status" 2>/dev/null || echo 0)"; }
if [ -f "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$(signature)" ]; then
  exit 0
fi
# Runs at once check (and install) one after the other: the later one finds the stamp written.
mkdir -p "$stamp_dir" 2>/dev/null && exec 7>>"$stamp_dir/deps.lock" && flock 7 || true
if [ -f "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$(signature)" ]; then
  exit 0
fi
mapfile -t wanted < <(grep -v '^\s*#' "$list" | sed 's/\s*$//; /^\s*$/d')
declare -A installed=()
while IFS=$'\t' read -r name state; do
  [[ "$state" == ii* ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # Another installation on this machine holds the package lock for a while: wait for it.
  apt_wait=(-o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  # The packaged server must not keep running on the system's port: the suite runs its own.
  if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet mariadb 2>/dev/null; then
    "${sudo_cmd[@]}" systemctl stop mariadb || true
    "${sudo_cmd[@]}" systemctl disable mariadb >/dev/null 2>&1 || true
  fi
fi
# A stamp that cannot be written only costs the next run one query.
{ mkdir -p "$stamp_dir" && signature > "$stamp"; } 2>/dev/null || true
