#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the stand-in and the modifier on a private Xvfb display, waits for the modifier to
# attach, saves a screenshot of its window and stops everything.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELLMORA_BUILD:-$ROOT/build}"
SCREENS="$BUILD/screens"
LOG="$BUILD/headless-run.log"
mkdir -p "$SCREENS"

pids=()
cleanup() {
  # The programs first, the display they run on last.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT

# A free display number: the first without a lock file.
display=99
while [[ -e /tmp/.X${display}-lock ]]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

"$BUILD/vellmora-sim" >/dev/null &
pids+=($!)
QT_LOGGING_RULES="vellmora.attach.info=true" "$BUILD/vellmora-modifier" >"$LOG" 2>&1 &
pids+=($!)

attached=0
for _ in $(seq 100); do
  if grep -q "VellmoraV1.2版运行中" "$LOG"; then
    attached=1
    break
  fi
  sleep 0.1
done
if ((attached == 0)); then
  echo "The modifier did not attach to the stand-in; its log:" >&2
  cat "$LOG" >&2
  exit 1
fi
echo "Attached: $(grep -m1 'VellmoraV1.2版运行中' "$LOG")"

sleep 0.5  # let the window paint the attached state
import -window root "$SCREENS/desktop.png"
# One picture per page, taken by a second instance of the window once it has attached.
rm -f "$SCREENS"/[0-9][0-9]-*.png
"$BUILD/vellmora-screenshots" "$SCREENS" >/dev/null
echo "Screenshots: $(ls "$SCREENS" | wc -l) pictures in $SCREENS"
