#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# System calls and X server CPU per call of each desktop window query, on a private Xvfb:
# strace counts of a run with N calls less those of a run with none, divided by N.
#   bench/windowlist/measure.sh [build] [calls]
set -euo pipefail
BUILD="${1:-build}"
CALLS="${2:-2000}"
BENCH="$BUILD/bench/windowlist/vellmora_window_list_bench"
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }

number=$((200 + $$ % 500))
while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=":$number"
for attempt in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done

server_ticks() { awk '{print $14 + $15}' "/proc/$xvfb/stat"; }
# "syscall count" pairs of an strace -c summary.
counts() {
  strace -f -c -o /tmp/vellmora-windowlist-strace.$$ "$BENCH" --calls "$1" "$2" >/dev/null
  awk '$NF ~ /^(writev|recvmsg|poll|read|write|sendmsg)$/ {print $NF, $4}' \
    /tmp/vellmora-windowlist-strace.$$
  rm -f /tmp/vellmora-windowlist-strace.$$
}
hz=$(getconf CLK_TCK)
for query in visible owner foreground; do
  declare -A base=()
  while read -r name count; do base[$name]=$count; done < <(counts 0 "$query")
  before=$(server_ticks)
  line="$query:"
  while read -r name count; do
    line+=$(awk -v n="$name" -v c="$count" -v b="${base[$name]:-0}" -v calls="$CALLS" \
      'BEGIN {printf " %s %.2f", n, (c - b) / calls}')
  done < <(counts "$CALLS" "$query")
  after=$(server_ticks)
  line+=$(awk -v t=$((after - before)) -v hz="$hz" -v calls="$CALLS" \
    'BEGIN {printf "  | X server CPU %.1f us", t / hz * 1e6 / calls}')
  echo "$line per call"
  unset base
done
