#!/usr/bin/env bash
# Sets keys of one section of a settings file in the Windows INI form the suite reads: section and
# key names without regard to case, CR LF line ends; other sections, keys and comments stay where
# they are. A missing key goes to the end of its section, a missing section to the end of the file.
#   iniset.sh FILE SECTION KEY=VALUE...
set -euo pipefail
file=${1:?file}
section=${2:?section}
shift 2
[ $# -gt 0 ] || exit 0
pairs=$(printf '%s\n' "$@")
tmp=$(mktemp "$file.XXXXXX")
trap 'rm -f "$tmp"' EXIT
[ -f "$file" ] || : > "$file"
awk -v section="$section" -v pairs="$pairs" '
  BEGIN {
    n = split(pairs, list, "\n")
    for (i = 1; i <= n; i++) {
      eq = index(list[i], "=")
      keys[i] = substr(list[i], 1, eq - 1)
      values[i] = substr(list[i], eq + 1)
      done[i] = 0
    }
    target = tolower(section)
  }
  function flush(   i) {
    for (i = 1; i <= n; i++)
      if (!done[i]) { printf "%s=%s\r\n", keys[i], values[i]; done[i] = 1 }
  }
  {
    line = $0
    sub(/\r$/, "", line)
    trimmed = line
    gsub(/^[ \t]+|[ \t]+$/, "", trimmed)
    if (trimmed ~ /^\[.*\]$/) {
      if (inside) { flush(); inside = 0 }
      if (held != "") { printf "%s", held; held = "" }
      name = tolower(substr(trimmed, 2, length(trimmed) - 2))
      gsub(/^[ \t]+|[ \t]+$/, "", name)
      if (name == target) { inside = 1; seen = 1 }
      printf "%s\r\n", line
      next
    }
    if (inside && trimmed != "" && trimmed !~ /^;/ && index(trimmed, "=") > 0) {
      key = substr(trimmed, 1, index(trimmed, "=") - 1)
      gsub(/[ \t]+$/, "", key)
      for (i = 1; i <= n; i++)
        if (tolower(key) == tolower(keys[i])) {
          if (!done[i]) { printf "%s=%s\r\n", keys[i], values[i]; done[i] = 1 }
          next
        }
    }
    if (inside && trimmed == "") { held = held line "\r\n"; next }
    if (held != "") { printf "%s", held; held = "" }
    printf "%s\r\n", line
  }
  END {
    if (inside) flush()
    if (held != "") printf "%s", held
    if (!seen) { printf "[%s]\r\n", section; flush() }
  }
' "$file" > "$tmp"
chmod --reference="$file" "$tmp" 2>/dev/null || true
mv "$tmp" "$file"
trap - EXIT
