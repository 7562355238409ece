#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game-window check run.sh uses (scripts/game-window.sh), against real windows on a private
# Xvfb display: one xmessage window, given in turn the titles and classes of the table below.
# Exit 77 (skipped) when Xvfb, xmessage, xwininfo or xdotool is missing.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=scripts/game-window.sh
source "$ROOT/scripts/game-window.sh"

for tool in Xvfb xmessage xwininfo xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed"
    exit 77
  fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

failures=0
expect() {
  local want="$1" what="$2" got
  vellmora_game_window_present
  got=$?
  if [[ "$got" != "$want" ]]; then
    echo "FAIL: $what: check gave $got, expected $want" >&2
    failures=$((failures + 1))
  fi
}

expect 1 "an empty display"

xmessage -title "a window" "a window" >/dev/null 2>"$work/xmessage.err" &
xmessage_pid=$!
pids+=("$xmessage_pid")
# On a machine busy with other tests the window may take a while: wait as long as xmessage
# lives (up to a minute), and say why if it ended.
window=""
for _ in $(seq 600); do
  window="$(xdotool search --onlyvisible --name '^a window$' 2>/dev/null | head -n 1)"
  [[ -n "$window" ]] && break
  kill -0 "$xmessage_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "FAIL: the xmessage window did not appear" >&2
  cat "$work/xmessage.err" >&2
  exit 1
fi

# expected result | title | class
cases=(
  "0|QRX7A--NORVANTA.sh|QRX7A--NORVANTA.sh"
  "0|Vellmora — QRX7A--NORVANTA.sh|QRX7A--NORVANTA.sh"
  "0|QRX7A--NORVANTA.sh|qrx7a.exe"
  "0|QRX7A--NORVANTA.sh|steam_app_4711"
  "0|QRX7A--NORVANTA.sh|steam_proton"
  "1|QRX7A--NORVANTA.sh|Xmessage"
  "1|QRX7A--NORVANTA.sh|.exe"
  "1|Vellmora内存修改器1.0版2012.10.10|QRX7A--NORVANTA.sh"
  "1|QRX7A-NORVANTA.sh|QRX7A--NORVANTA.sh"
)
for case in "${cases[@]}"; do
  IFS='|' read -r want title class <<<"$case"
  xdotool set_window --name "$title" --class "$class" "$window"
  expect "$want" "title '$title', class '$class'"
done

# The same window, unmapped (hidden without a window manager's iconic state), does not count.
xdotool set_window --name QRX7A--NORVANTA.sh --class QRX7A--NORVANTA.sh "$window"
xdotool windowunmap --sync "$window"
expect 1 "an unmapped window of the game's title and class"
xdotool windowmap --sync "$window"
expect 0 "the same window mapped again"

# A display that cannot be reached is not taken for one without the game.
DISPLAY=":$((${DISPLAY#:} + 1000))" expect 2 "a display that is not there"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "game-window check: $((${#cases[@]} + 4)) cases as expected"
