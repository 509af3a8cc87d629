#!/usr/bin/env bash
# How many compilers to run at once: one per core, but no more than the free memory carries
# (a sanitizer build of a Qt source needs up to about 1.5 GB).
cores=$(nproc)
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( avail_kb / 1500000 ))
[ "$by_mem" -lt 1 ] && by_mem=1
[ "$by_mem" -lt "$cores" ] && echo "$by_mem" || echo "$cores"
