#!/usr/bin/env bash
# How many compilers to run at once: one per core, but no more than the free memory carries
# (a sanitizer build of a Qt source needs up to about 1.5 GB). TORVANE_JOBS caps it, for machines
# where several builds share the cores.
cores=$(nproc)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( avail_kb / 1500000 ))
[ "$by_mem" -lt 1 ] && by_mem=1
n=$cores
[ "$by_mem" -lt "$n" ] && n=$by_mem
if [ -n "${TORVANE_JOBS:-}" ] && [ "$TORVANE_JOBS" -ge 1 ] 2>/dev/null && [ "$TORVANE_JOBS" -lt "$n" ]; then
  n=$TORVANE_JOBS
fi
echo "$n"
